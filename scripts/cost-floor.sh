#!/usr/bin/env bash
# The cost floor of an evaluation: callgrind counts the instructions of one
# evaluation with all six inputs and a device, and of the hand-written
# baseline that makes the same host calls with no channel around them
# (bench/host_call_baseline.h), and prints both, their ratio and the
# allocations per evaluation. Fails when the ratio exceeds the goal of 1.10
# or an evaluation allocates.
#
#   scripts/cost-floor.sh [count]     evaluations per side, default 10000
set -euo pipefail
cd "$(dirname "$0")/.."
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
if [ -z "$evaluation" ] || [ -z "$baseline" ] || [ "$baseline" -eq 0 ]; then
  echo "error: callgrind reported no count (evaluation '$evaluation', baseline '$baseline')" >&2
  exit 1
fi

awk -v e="$evaluation" -v b="$baseline" -v n="$count" -v goal="$goal" 'BEGIN {
  ratio = e / b
  printf "instructions per evaluation: %.1f (%d over %d)\n", e / n, e, n
  printf "instructions per baseline:   %.1f (%d over %d)\n", b / n, b, n
  printf "ratio: %.3f (goal at most %.2f)\n", ratio, goal
  exit ratio <= goal ? 0 : 1
}'
