#!/usr/bin/env bash
# Runs the Windows build's qorhost from a native shell: under Wine, with the
# build's own Wine prefix (build/windows/wineprefix), on the X display of
# the shell or, without one, on a private Xvfb started for the run and
# stopped after it. The native build cannot draw previews and sheets; this
# is the one command that does:
#
#   scripts/qorhost-windows.sh preview -o red.png --diffuse 1,0,0
#   scripts/qorhost-windows.sh sheet -o sheet.png --size 48
#   scripts/qorhost-windows.sh --build FOLDER COMMAND ...   another Windows build
#
# When Wine, a display or the Windows build is missing, it says which and
# how to get it, and exits with 1 without running anything. Otherwise its
# exit status is qorhost's.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
if [ "${1:-}" = --build ]; then
  if [ $# -lt 2 ]; then
    echo "usage: $0 [--build FOLDER] COMMAND [ARGUMENT...]" >&2
    exit 2
  fi
  build=$(realpath -m "$2")
  shift 2
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--build FOLDER] COMMAND [ARGUMENT...]" >&2
  exit 2
fi

program=$build/bin/qorhost.exe
missing=()
if [ ! -f "$program" ]; then
  missing+=("the Windows build's qorhost ($program): cmake --preset windows && cmake --build --preset windows")
fi
if ! command -v wine >/dev/null 2>&1; then
  missing+=("wine: scripts/install-deps.sh installs it, with its 32-bit part")
fi
if [ -z "${DISPLAY:-}" ] && ! command -v Xvfb >/dev/null 2>&1; then
  missing+=("an X display: DISPLAY is not set and there is no Xvfb (scripts/install-deps.sh installs it)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "qorhost-windows: cannot run qorhost under Wine; missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

export WINEPREFIX=$build/wineprefix
export WINEARCH=win32
export WINEDEBUG=-all
# No prompts to install .NET or the HTML engine when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
mkdir -p "$WINEPREFIX"

xvfb_pid=
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    # Wine's own processes (its desktop, its services) end a few seconds
    # after the program; the display goes only once they have, or they
    # complain of a broken X connection.
    timeout 20 wineserver -w 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -f "${display_file:-}"
}
if [ -z "${DISPLAY:-}" ]; then
  display_file=$(mktemp "${TMPDIR:-/tmp}/qorhost-windows-display.XXXXXX")
  trap stop_xvfb EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    echo "qorhost-windows: Xvfb did not start (no display within 10 seconds)" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
fi

# The standard input stays the shell's; Wine's helpers that outlive the
# program do not hold a pipe open here, so the program's streams are ours.
wine "$program" "$@"
