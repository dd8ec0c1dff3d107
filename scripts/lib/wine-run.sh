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
# Direct3D runs on the software rasteriser, which starts a thread per
# processor for every device (32 threads in one ABI check run on 15
# processors, 4 with this). The tests draw small pictures, and each thread
# more is one more for Wine to end when the program exits, which under a
# loaded machine is where Wine was seen to die by a signal.
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"

# Wine starts long-lived helpers (services, the desktop process) that inherit
# the program's standard streams. Were those CTest's pipes, CTest would wait
# for the helpers to end; so the program writes to a file, shown afterwards.
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$output"' EXIT
# In a subshell (that does not become Wine itself) whose own errors go
# nowhere: the shell's note of a program killed by a signal would otherwise
# open the test's output.
run_once() {
  (
    wine "$@" >"$output" 2>&1 </dev/null
    exit $?
  ) 2>/dev/null
}
run_once "$@"
status=$?
# A fault of the Windows program itself ends it with an exception code, not a
# signal: Wine handles the program's faults as Windows does. A Wine process
# that dies by a signal (SIGKILL or SIGSEGV, seen as the program ends, on a
# machine under heavy load) died in Wine's own exit, after the program had
# finished; such a run says nothing of the program, so it runs again, up to
# three runs in all (one rerun was seen to die the same way on a loaded
# two-processor machine). The output is the last run's alone, with a note
# after it, so that what a test expects at its start still stands there.
signal_deaths=()
runs=1
while [ "$status" -gt 128 ] && [ "$runs" -lt 3 ]; do
  signal_deaths+=("$((status - 128))")
  run_once "$@"
  status=$?
  runs=$((runs + 1))
done
cat "$output"
if [ ${#signal_deaths[@]} -gt 0 ]; then
  echo "wine-run: $((runs - 1)) run(s) of $1 ended when Wine died by signal" \
    "(${signal_deaths[*]}); this was run $runs" >&2
fi
exit "$status"
