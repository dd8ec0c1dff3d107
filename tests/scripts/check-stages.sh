#!/usr/bin/env bash
# Checks scripts/lib/stages.sh with stages of its own: each stage's start is
# said as it starts, a line names the stages still running (and for how
# long) while none ends, a failed stage is named with the end of its log,
# and stages_wait fails when one did.
# Usage: check-stages.sh STAGES_SH
set -uo pipefail
stages_sh=${1:?usage: check-stages.sh STAGES_SH}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-stages.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
expect() {
  local what=$1 pattern=$2
  if ! grep -Eq -- "$pattern" "$scratch/out"; then
    echo "FAIL: $what: no line matches /$pattern/"
    failures=$((failures + 1))
  fi
}

# Two at a time: "slow" runs 6 s, "quick" fails at once, "late" waits for a
# place and then runs 4 s beside "slow". A progress line is due each second,
# so several fall while both run, however loaded the machine.
(
  # shellcheck disable=SC1090
  . "$stages_sh"
  STAGES_PROGRESS_SECONDS=1
  stages_init "$scratch/logs" 2
  stage slow bash -c 'sleep 6; echo slow done'
  stage quick bash -c 'echo "the reason it failed"; exit 3'
  stage late bash -c 'sleep 4'
  if stages_wait; then echo "WAIT PASSED"; else echo "WAIT FAILED: ${stages_failed[*]}"; fi
) >"$scratch/out" 2>&1

expect "each start is said" "^slow +started"
expect "each start is said" "^quick +started"
expect "each start is said" "^late +started"
expect "a progress line names what runs and for how long" "^running +slow [0-9]+m[0-9]{2}s"
expect "two running stages in one line" "^running +slow [0-9]+m[0-9]{2}s, late [0-9]+m[0-9]{2}s"
expect "a passed stage ends with its line" "^slow +passed +0m(0[5-9]|[1-5][0-9])s"
expect "a failed stage ends with its line" "^quick +FAILED"
expect "a failed stage shows the end of its log" "^the reason it failed$"
expect "stages_wait fails and names it" "^WAIT FAILED: quick$"
# The start of "late" comes only once "quick" has left its place.
if [ "$(grep -nE '^quick +FAILED' "$scratch/out" | cut -d: -f1)" -gt \
  "$(grep -nE '^late +started' "$scratch/out" | cut -d: -f1)" ]; then
  echo "FAIL: late started before quick ended, with two places"
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo "---- what the stages printed:"
  cat "$scratch/out"
  exit 1
fi
echo "stages.sh: every case passed"
