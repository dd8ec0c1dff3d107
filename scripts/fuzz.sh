#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, ASan and UBSan) and runs
# each for a bounded time from the seed corpus in fuzz/corpus and the smaller
# inputs kept in fuzz/regressions. What a run adds to the corpus stays in
# build/fuzz/corpus. A fault stops the run with the input in
# build/fuzz/artifacts: fix it, then keep the input in fuzz/regressions/<target>/,
# which the ordinary suite replays (tests/fuzz_regression_test.cpp).
#
#   FUZZ_SECONDS=30 scripts/fuzz.sh [target...]   targets: scene_load channel_load
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(scene_load channel_load)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzzer}"

for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  log=build/fuzz/$target.log
  mkdir -p "$corpus" "$artifacts" "fuzz/regressions/$target"
  # The kept inputs start the run too, but not the large ones (kept for a
  # slow path, which the suite replays): mutating them would take most of
  # the run's time.
  find "fuzz/regressions/$target" -type f -size -64k -exec cp {} "$corpus/" \;
  echo "fuzzing $target for ${seconds} s"
  # Inputs up to 1 MiB, so that a path slower than linear in the input's
  # size shows as a timeout of one input (-timeout seconds), not a slow run.
  if ! build/fuzz/bin/"${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -max_len=1048576 -rss_limit_mb=2048 -dict=fuzz/blocks.dict -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "error: $target found a fault; the input is in $artifacts/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  echo "$target: ${runs:-?} executions, ${rate:-?} per second, ${coverage:-cov: ?}, no fault;" \
    "corpus $(find "$corpus" -type f | wc -l) files"
done
