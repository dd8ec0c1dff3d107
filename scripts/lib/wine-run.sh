#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator CTest uses in the Windows
# build. The prefix is the build's own, so nothing outside the build folder is
# touched; Wine's own diagnostics are off, so a test prints only what it says.
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 PREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
# Wine takes only an absolute prefix.
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEARCH=win32
export WINEDEBUG=-all
# No prompts to install .NET or the HTML engine when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine starts long-lived helpers (services, the desktop process) that inherit
# the program's standard streams. Were those CTest's pipes, CTest would wait
# for the helpers to end; so the program writes to a file, shown afterwards.
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 </dev/null
status=$?
# A fault of the Windows program itself ends it with an exception code, not a
# signal: Wine handles the program's faults as Windows does. A Wine process
# that dies by a signal (SIGKILL or SIGSEGV, seen as the program ends, on a
# machine under heavy load) died in Wine's own exit, after the program had
# finished; such a run says nothing of the program, so it runs once more.
if [ "$status" -gt 128 ]; then
  echo "wine-run: Wine died by signal $((status - 128)) running $*; its output," \
    "then a second run:"
  cat "$output"
  wine "$@" >"$output" 2>&1 </dev/null
  status=$?
fi
cat "$output"
exit "$status"
