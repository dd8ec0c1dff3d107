#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator CTest uses in the Windows
# build. The prefix is the build's own, so nothing outside the build folder is
# touched; Wine's own diagnostics are off, so a test prints only what it says.
# Usage: wine-run.sh [--launcher LAUNCHER] PREFIX PROGRAM [ARGUMENT...]
#        wine-run.sh [--launcher LAUNCHER] PREFIX --prepare
#
# --prepare makes the prefix, unless it is made already, and starts Wine's
# desktop through the launcher, but runs no program of the build: the
# build's tests do this once before the first of them runs (the CTest
# fixture dx8_wine_prefix), so that none waits while Wine makes its prefix
# or starts its desktop, and none finds Wine's first-run lines in its output.
#
# With a LAUNCHER that exists (the build's wine_exit_status.exe,
# tests/wine_run/), the program runs through it, and its exit status survives
# a Wine that is killed as the program ends (see below).
set -uo pipefail
launcher=
if [ "${1:-}" = --launcher ] && [ $# -ge 2 ]; then
  launcher=$2
  shift 2
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [--launcher LAUNCHER] PREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
# Wine takes only an absolute prefix.
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEARCH=win32
export WINEDEBUG=-all
# No prompts to install .NET or the HTML engine when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Direct3D runs on the software rasteriser, which starts a thread per
# processor for every device (32 threads in one ABI check run on 15
# processors, 4 with this). The tests draw small pictures, and each thread
# more is one more for Wine to end when the program exits.
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"

# Wine's desktop process starts with the first program that needs the
# desktop; through the launcher it outlives that program
# (tests/wine_run/exit_status_launcher.cpp says why). Started once before
# the tests, it is there for all of them: the first programs of a run,
# started side by side, would each start one and wait for it, up to ten
# seconds when two meet. A trivial program through the launcher starts it
# and waits until it is ready.
start_desktop() {
  if [ -n "$launcher" ] && [ -f "$launcher" ]; then
    wine "$launcher" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
  fi
}

if [ "$1" = --prepare ]; then
  # Wine writes .update-timestamp once wineboot has made (or brought up to
  # date) the prefix; the registry's files may follow later, when the
  # wineserver writes them.
  if [ -f "$WINEPREFIX/.update-timestamp" ]; then
    start_desktop
    echo "wine-run: the prefix $WINEPREFIX is made already"
    exit 0
  fi
  mkdir -p "$WINEPREFIX"
  # Into a file, as every program below: the helpers wineboot starts keep
  # what they inherit open, and CTest would wait for them on its pipe.
  log=$(mktemp "${TMPDIR:-/tmp}/wine-run-prepare.XXXXXX")
  wineboot --init >"$log" 2>&1 </dev/null
  status=$?
  cat "$log"
  rm -f "$log"
  if [ "$status" -ne 0 ] || [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
    echo "wine-run: wineboot could not make the prefix $WINEPREFIX (exit status $status)" >&2
    exit 1
  fi
  start_desktop
  echo "wine-run: made the prefix $WINEPREFIX"
  exit 0
fi

# A Unix path as the Windows side names it: the prefix's drive Z: is /.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

# Wine starts long-lived helpers (services, the desktop process) that inherit
# the program's standard streams. Were those CTest's pipes, CTest would wait
# for the helpers to end; so the program writes to a file, shown afterwards.
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
status_file=$(mktemp "${TMPDIR:-/tmp}/wine-run-status.XXXXXX")
trap 'rm -f "$output" "$status_file"' EXIT
use_launcher=no
if [ -n "$launcher" ] && [ -f "$launcher" ] && [ -f "$1" ]; then
  use_launcher=yes
fi
# In a subshell (that does not become Wine itself) whose own errors go
# nowhere: the shell's note of a program killed by a signal would otherwise
# open the test's output.
run_once() {
  : >"$status_file"
  (
    if [ "$use_launcher" = yes ]; then
      WINE_RUN_STATUS_FILE=$(windows_path "$status_file") \
        wine "$launcher" "$(windows_path "$1")" "${@:2}" >"$output" 2>&1 </dev/null
    else
      wine "$@" >"$output" 2>&1 </dev/null
    fi
    exit $?
  ) 2>/dev/null
}
# Wine's server gives a process that has ended on the Windows side a second
# to leave on the Unix side and then kills it (SIGKILL), and on a loaded
# machine the Unix side's own exit can take longer. The launcher learns the
# program's exit status from the server and writes it down before it ends
# itself, so a killed Wine loses nothing of the program's: its status, modulo
# 256 as Wine's own exit status has it, stands.
kept_status() {
  local recorded
  recorded=$(head -c 16 "$status_file" 2>/dev/null)
  [[ $recorded =~ ^[0-9]+$ ]] && echo $((recorded % 256))
}
# A fault of the Windows program itself ends it with an exception code, not a
# signal: Wine handles the program's faults as Windows does. A Wine process
# that dies by a signal (SIGKILL or SIGSEGV, seen as the program ends, on a
# machine under heavy load) died in Wine's own exit, after the program had
# finished. Without a kept status such a run says nothing of the program, so
# it runs again, up to three runs in all. The output is the last run's
# alone, with the notes after it, so that what a test expects at its start
# still stands there.
signal_deaths=()
kept_note=
runs=0
while :; do
  run_once "$@"
  status=$?
  runs=$((runs + 1))
  if [ "$status" -gt 128 ] && kept=$(kept_status); then
    kept_note="wine-run: Wine died by signal $((status - 128)) as $1 ended; its exit status $kept was kept"
    status=$kept
    break
  fi
  if [ "$status" -le 128 ] || [ "$runs" -ge 3 ]; then
    break
  fi
  signal_deaths+=("$((status - 128))")
done
cat "$output"
if [ -n "$kept_note" ]; then
  echo "$kept_note" >&2
fi
if [ ${#signal_deaths[@]} -gt 0 ]; then
  echo "wine-run: ${#signal_deaths[@]} run(s) of $1 ended when Wine died by signal" \
    "(${signal_deaths[*]}); this was run $runs" >&2
fi
exit "$status"
