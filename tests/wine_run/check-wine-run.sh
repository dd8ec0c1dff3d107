#!/usr/bin/env bash
# Checks scripts/lib/wine-run.sh against a stand-in for wine that ends as
# each case says, run by run: a program's own exit status passes through
# after one run; a Wine that dies by a signal runs again, up to three runs in
# all, and the last run's output alone is shown, with the note after it.
# Usage: check-wine-run.sh WINE_RUN
set -uo pipefail
wine_run=${1:?usage: check-wine-run.sh WINE_RUN}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-wine-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The stand-in: run N (1, 2, ...) prints "run N" and ends as the Nth word of
# $ENDINGS says: a number is an exit status, KILL or SEGV a signal to itself.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/wine" <<'WINE'
#!/usr/bin/env bash
runs=$(($(cat "$RUNS_FILE" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$RUNS_FILE"
echo "run $runs"
read -r -a endings <<<"$ENDINGS"
ending=${endings[$((runs - 1))]}
case "$ending" in
  KILL | SEGV) kill -s "$ending" $$ ;;
  *) exit "$ending" ;;
esac
WINE
chmod +x "$scratch/bin/wine"

faults=0
# name | endings of the runs | expected status | expected runs | expected first line | note expected
cases=(
  "a program's status passes through|5|5|1|run 1|no"
  "a clean exit runs once|0|0|1|run 1|no"
  "Wine killed as it ends runs again|KILL 3|3|2|run 2|yes"
  "Wine's own crash runs again|SEGV 0|0|2|run 2|yes"
  "a second death runs a third time|KILL SEGV 4|4|3|run 3|yes"
  "a third death is the result|KILL KILL KILL|137|3|run 3|yes"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name endings want_status want_runs want_first want_note <<<"$case"
  rm -f "$scratch/runs"
  PATH="$scratch/bin:$PATH" RUNS_FILE="$scratch/runs" ENDINGS="$endings" \
    "$wine_run" "$scratch/prefix" program.exe >"$scratch/out" 2>"$scratch/err"
  status=$?
  runs=$(cat "$scratch/runs")
  first=$(head -n 1 "$scratch/out")
  note=no
  grep -q "^wine-run: [12] run(s) of program.exe ended when Wine died by signal" \
    "$scratch/err" && note=yes
  got="status $status, $runs run(s), first line '$first', note $note"
  want="status $want_status, $want_runs run(s), first line '$want_first', note $want_note"
  # Nothing but the note may reach the error stream: no note of the shell's.
  stray=$(grep -v '^wine-run: ' "$scratch/err")
  if [ "$got" = "$want" ] && [ -z "$stray" ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name: expected $want, got $got${stray:+; stray errors: $stray}"
    faults=$((faults + 1))
  fi
done
exit $((faults != 0))
