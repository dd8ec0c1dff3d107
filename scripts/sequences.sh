#!/usr/bin/env bash
# The differential test: the sequence driver of the native build, of the GNU
# Windows build and of the MSVC-ABI build (the DLL that ships) runs the same
# seeded random sequences of operations, and every line they print is
# compared (tests/sequences/compare_sequences.cpp). A difference is shrunk
# to the fewest operations that still differ and printed with the command
# that replays it.
#
#   scripts/sequences.sh [--count N] [--seed S] [--length L]
#
# Defaults: 300 sequences of at most 30 operations from seed 22, the run the
# test command makes once the three builds have run their own stages. Builds
# what is missing of the three drivers (configuring a build folder that is
# not there yet); the Windows drivers run under Wine in their builds' own
# prefixes and need no display.
set -euo pipefail
cd "$(dirname "$0")/.."

count=300
seed=22
length=30
while [ $# -gt 0 ]; do
  case $1 in
    --count | --seed | --length)
      if [ $# -lt 2 ]; then
        echo "error: a value must follow $1" >&2
        exit 2
      fi
      declare "${1#--}=$2"
      shift 2
      ;;
    *)
      echo "error: unknown option \"$1\"" >&2
      echo "usage: scripts/sequences.sh [--count N] [--seed S] [--length L]" >&2
      exit 2
      ;;
  esac
done

for preset in native windows windows-msvc; do
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
  fi
done
cmake --build build/native --target sequence_driver compare_sequences
cmake --build build/windows --target sequence_driver wine_exit_status
cmake --build build/windows-msvc --target sequence_driver wine_exit_status

wine_driver() {
  echo "scripts/lib/wine-run.sh --launcher build/$1/bin/wine_exit_status.exe build/$1/wineprefix build/$1/bin/sequence_driver.exe"
}
echo "comparing $count sequences of at most $length operations from seed $seed"
build/native/bin/compare_sequences --seed "$seed" --count "$count" --length "$length" \
  --build native:64=build/native/bin/sequence_driver \
  --build "windows:32=$(wine_driver windows)" \
  --build "windows-msvc:32=$(wine_driver windows-msvc)"
