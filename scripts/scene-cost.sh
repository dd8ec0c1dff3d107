#!/usr/bin/env bash
# What a scene costs per material channel: callgrind counts the instructions
# of constructing channels through InitDLL, of saving a scene of bare
# material channels, of loading it into a fresh host and of listing it as
# qorhost dump does (bench/scene_cost.cpp), at each scene size, all in one
# run, and prints each per channel beside its goal. Fails when a figure at
# the largest size is over its goal. Not part of the test command: a run at
# a million channels takes a few minutes under callgrind.
#
#   scripts/scene-cost.sh [COUNT...]     scene sizes, default 10000 1000000
set -euo pipefail
cd "$(dirname "$0")/.."
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 1000000)

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target scene_cost
program=build/native/bin/scene_cost

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scene-cost.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The goals, in instructions per material channel.
declare -A goal=([construction]=2453 [load]=4000 [save]=2000 [dump]=8000)
steps=(construction load save dump)

printf '%-12s' "channels"
for step in "${steps[@]}"; do printf ' %12s' "$step"; done
printf '\n'
over=0
for count in "${counts[@]}"; do
  out="$scratch/callgrind.$count"
  toggles=()
  for step in "${steps[@]}"; do toggles+=("--toggle-collect=scene_cost_$step"); done
  # Bound at start, so that no lazy symbol lookup falls into the count.
  if ! LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$out" \
    --collect-atstart=no "${toggles[@]}" "$program" "$count" "$scratch" \
    >"$scratch/run.log" 2>&1; then
    echo "error: scene_cost $count failed under callgrind:" >&2
    cat "$scratch/run.log" >&2
    exit 1
  fi
  callgrind_annotate --inclusive=yes "$out" >"$scratch/annotated.$count" 2>/dev/null
  printf '%-12s' "$count"
  for step in "${steps[@]}"; do
    total=$(sed -n "s/^ *\([0-9,]*\) .*:scene_cost_$step .*/\1/p" "$scratch/annotated.$count" |
      tr -d , | head -n1)
    if [ -z "$total" ]; then
      echo "error: callgrind reported no count for $step" >&2
      exit 1
    fi
    per=$((total / count))
    printf ' %12s' "$per"
    if [ "$count" = "${counts[-1]}" ] && [ "$per" -gt "${goal[$step]}" ]; then
      over=1
    fi
  done
  printf '\n'
done
printf '%-12s' "goal"
for step in "${steps[@]}"; do printf ' %12s' "<= ${goal[$step]}"; done
printf '\n'
exit "$over"
