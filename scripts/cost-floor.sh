#!/usr/bin/env bash
# The cost floor of an evaluation: callgrind counts the instructions of one
# evaluation with all six inputs and a device, and of two hand-written
# baselines with no channel around them (bench/host_call_baseline.h): the
# same 24 host calls as the module, kind tests included, and the 18 calls of
# an evaluation without them. Prints the three counts, the ratio against
# each baseline and the allocations per evaluation. The ratio against the
# first is the channel's own overhead; against the second it also holds the
# price of the kind tests, which keep an input of another kind from ever
# receiving a typed call. Fails when the first ratio exceeds the goal of 1.10
# or an evaluation allocates.
#
#   scripts/cost-floor.sh [count]     evaluations per side, default 10000
#
# With --wine it times instead the shipped DLL of the MSVC-ABI build as the
# platform's loader binds it, under Wine against the stand-in host library
# (bench/loader_cost_windows.cpp): N evaluations against the same 24 and 18
# hand-written calls, and prints both ratios in one run. Fails when the ratio
# against the 24 calls exceeds 1.10 or the one against the 18 calls 2.00.
#
#   scripts/cost-floor.sh --wine [count]   evaluations per round, default 200000
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --wine ]; then
  count=${2:-200000}
  scripts/install-deps.sh
  . scripts/lib/wine-session.sh
  start_wine_session build/windows-msvc
  cmake --preset windows-msvc >/dev/null
  cmake --build --preset windows-msvc --target loader_cost >/dev/null
  report=$(cd build/windows-msvc/bin &&
    ../../../scripts/lib/wine-run.sh ../wineprefix loader_cost.exe --count "$count")
  echo "$report"
  awk '/^ratio against the 24 calls/ { if ($9 + 0 > 1.10) bad = 1; seen++ }
       /^ratio against the 18 calls/ { if ($6 + 0 > 2.00) bad = 1; seen++ }
       END { exit (seen == 2 && !bad) ? 0 : 1 }' <<<"$report"
  exit
fi
count=${1:-10000}
goal=1.10

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target cost_floor
program=build/native/bin/cost_floor

# The plain run checks that both sides make the same calls and counts allocations.
"$program" "$count"

instructions() {
  # Bound at start, so that no lazy symbol lookup falls into the count.
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --collect-atstart=no --toggle-collect="$1" "$program" "$count" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
evaluation=$(instructions cost_floor_evaluation)
baseline=$(instructions cost_floor_baseline)
bare=$(instructions cost_floor_bare_baseline)
for count_of in "evaluation:$evaluation" "baseline:$baseline" "bare baseline:$bare"; do
  value=${count_of#*:}
  if [ -z "$value" ] || [ "$value" -eq 0 ]; then
    echo "error: callgrind reported no count for the ${count_of%%:*} ('$value')" >&2
    exit 1
  fi
done

awk -v e="$evaluation" -v b="$baseline" -v f="$bare" -v n="$count" -v goal="$goal" 'BEGIN {
  ratio = e / b
  printf "instructions per evaluation:                   %7.1f (%d over %d)\n", e / n, e, n
  printf "instructions per baseline, with kind tests:    %7.1f (%d over %d)\n", b / n, b, n
  printf "instructions per baseline of the 18 calls:     %7.1f (%d over %d)\n", f / n, f, n
  printf "ratio against the calls with kind tests: %.3f (goal at most %.2f)\n", ratio, goal
  printf "ratio against the 18 calls:              %.3f (the kind tests: %.1f instructions, %.1f%%)\n",
    e / f, (b - f) / n, 100 * (b - f) / f
  exit ratio <= goal ? 0 : 1
}'
