#!/usr/bin/env bash
# Checks scripts/lib/wine-run.sh against a stand-in for wine that ends as
# each case says, run by run: a program's own exit status passes through
# after one run; a Wine that dies by a signal runs again, up to three runs in
# all, and the last run's output alone is shown, with the note after it;
# through a launcher, a status the launcher kept stands however Wine ends.
# Usage: check-wine-run.sh WINE_RUN
set -uo pipefail
wine_run=${1:?usage: check-wine-run.sh WINE_RUN}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-wine-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The stand-in: run N (1, 2, ...) prints "run N" and ends as the Nth word of
# $ENDINGS says: a number is an exit status, KILL or SEGV a signal to itself.
# As the launcher would, it first writes $KEPT (unless "-") to the file that
# WINE_RUN_STATUS_FILE names by its Windows path; its arguments go to
# $ARGS_FILE.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/wine" <<'WINE'
#!/usr/bin/env bash
runs=$(($(cat "$RUNS_FILE" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$RUNS_FILE"
printf '%s\n' "$@" >"$ARGS_FILE"
echo "run $runs"
if [ -n "${WINE_RUN_STATUS_FILE:-}" ] && [ "$KEPT" != - ]; then
  unix=${WINE_RUN_STATUS_FILE#Z:}
  echo "$KEPT" >"${unix//\\//}"
fi
read -r -a endings <<<"$ENDINGS"
ending=${endings[$((runs - 1))]}
case "$ending" in
  KILL | SEGV) kill -s "$ending" $$ ;;
  *) exit "$ending" ;;
esac
WINE
chmod +x "$scratch/bin/wine"

# A program and a launcher that exist, for the cases run through it.
mkdir -p "$scratch/build dir"
touch "$scratch/build dir/program.exe" "$scratch/launcher.exe"

faults=0
# name | launcher | what the launcher keeps | endings of the runs | expected
# status | expected runs | expected first line | note expected (rerun, kept)
cases=(
  "a program's status passes through|no|-|5|5|1|run 1|no"
  "a clean exit runs once|no|-|0|0|1|run 1|no"
  "Wine killed as it ends runs again|no|-|KILL 3|3|2|run 2|rerun"
  "Wine's own crash runs again|no|-|SEGV 0|0|2|run 2|rerun"
  "a second death runs a third time|no|-|KILL SEGV 4|4|3|run 3|rerun"
  "a third death is the result|no|-|KILL KILL KILL|137|3|run 3|rerun"
  "through the launcher a status passes through|yes|6|6|6|1|run 1|no"
  "a kept status stands when Wine is killed|yes|3|KILL|3|1|run 1|kept"
  "a kept status above 255 is taken modulo 256|yes|3221226505|SEGV|9|1|run 1|kept"
  "a kept status of 137 is the program's own|yes|137|KILL|137|1|run 1|kept"
  "with nothing kept a killed Wine runs again|yes|-|KILL 0|0|2|run 2|rerun"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name through kept endings want_status want_runs want_first want_note <<<"$case"
  rm -f "$scratch/runs"
  launcher=()
  program=program.exe
  if [ "$through" = yes ]; then
    launcher=(--launcher "$scratch/launcher.exe")
    program="$scratch/build dir/program.exe"
  fi
  PATH="$scratch/bin:$PATH" RUNS_FILE="$scratch/runs" ARGS_FILE="$scratch/args" \
    ENDINGS="$endings" KEPT="$kept" \
    "$wine_run" "${launcher[@]}" "$scratch/prefix" "$program" "an argument" \
    >"$scratch/out" 2>"$scratch/err"
  status=$?
  runs=$(cat "$scratch/runs")
  first=$(head -n 1 "$scratch/out")
  note=no
  grep -q "^wine-run: [12] run(s) of .*program.exe ended when Wine died by signal" \
    "$scratch/err" && note=rerun
  grep -q "^wine-run: Wine died by signal [0-9]* as .*program.exe ended; its exit status $want_status was kept" \
    "$scratch/err" && note=kept
  got="status $status, $runs run(s), first line '$first', note $note"
  want="status $want_status, $want_runs run(s), first line '$want_first', note $want_note"
  # Through the launcher, wine runs it with the program's Windows path and
  # the arguments as they were.
  if [ "$through" = yes ]; then
    want_args="$scratch/launcher.exe|Z:${scratch//\//\\}\\build dir\\program.exe|an argument|"
  else
    want_args="program.exe|an argument|"
  fi
  args=$(tr '\n' '|' <"$scratch/args")
  got="$got, arguments $args"
  want="$want, arguments $want_args"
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
