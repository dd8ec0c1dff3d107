#!/usr/bin/env bash
# Static analysis: clang-tidy (.clang-tidy) and cppcheck on the module, the
# host library, qorhost and the measurement code, then the layout of every
# C++ source against .clang-format. Any finding fails.
#
#   scripts/lint.sh            check
#   scripts/lint.sh --format   apply .clang-format to the checked sources first
set -euo pipefail
cd "$(dirname "$0")/.."

apply_format=0
if [ "${1:-}" = "--format" ]; then
  apply_format=1
fi

# JOBS (default: the number of processors) is how many analysers run at once.
jobs=${JOBS:-$(nproc)}
# clang sees the same flags as the builds; the compile database is all that
# is needed, nothing is built.
cmake -S . -B build/lint -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DDX8_BUILD_FUZZERS=ON >/dev/null

analysed_dirs=(channel plugin hostlib refhost bench fuzz tools)
# The sources the native build compiles (Windows-only sources are checked by
# the Windows build's own warnings), as entries of the compile database. The
# deliberately broken modules of the tests and the PNG library's own code are
# not analysed.
python3 - "${analysed_dirs[@]}" <<'PY'
import json, os, sys
root = os.getcwd()
dirs = tuple(os.path.join(root, d) + os.sep for d in sys.argv[1:])
skipped = (os.path.join(root, "tools/qorhost/preview/stb_image_write.cpp"),)
entries = json.load(open("build/lint/compile_commands.json"))
kept = [e for e in entries if e["file"].startswith(dirs) and e["file"] not in skipped]
json.dump(kept, open("build/lint/cppcheck_commands.json", "w"), indent=1)
PY
mapfile -t sources < <(python3 -c 'import json; [print(e["file"]) for e in json.load(open("build/lint/cppcheck_commands.json"))]')

# Findings in the project's own headers count, anchored at the checkout: a
# folder named like one of ours above it (a clone inside /work/tools/) must
# not pull in the headers of the tests or of the system.
root_pattern=$(printf '%s' "$PWD" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
header_dirs=$(IFS='|'; echo "${analysed_dirs[*]}|host")
header_filter="^$root_pattern/($header_dirs)/"

echo "clang-tidy: ${#sources[@]} sources"
printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -n 1 clang-tidy -p build/lint --quiet "--header-filter=$header_filter" \
    2>/dev/null >build/lint/clang-tidy.txt ||
  true
if grep -q 'error:' build/lint/clang-tidy.txt; then
  cat build/lint/clang-tidy.txt
  echo "clang-tidy: findings above" >&2
  exit 1
fi
echo "clang-tidy: clean"

# cppcheck reads the same entries.
echo "cppcheck: $(grep -c '"file"' build/lint/cppcheck_commands.json) sources"
cppcheck --project=build/lint/cppcheck_commands.json --std=c++17 -j "$jobs" -q \
  --enable=warning,style,performance,portability --inline-suppr \
  --suppressions-list=scripts/cppcheck-suppressions.txt \
  --cppcheck-build-dir=build/lint --error-exitcode=1
echo "cppcheck: clean"

mapfile -t formatted < <(git ls-files '*.cpp' '*.h')
if [ "$apply_format" = 1 ]; then
  clang-format -i "${formatted[@]}"
fi
unformatted=()
for file in "${formatted[@]}"; do
  if ! clang-format --dry-run -Werror "$file" 2>/dev/null; then
    unformatted+=("$file")
  fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${unformatted[@]}" >&2
  echo "clang-format: run scripts/lint.sh --format" >&2
  exit 1
fi
echo "clang-format: ${#formatted[@]} sources formatted"
