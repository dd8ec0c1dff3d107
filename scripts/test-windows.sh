#!/usr/bin/env bash
# Builds the Windows build and runs its whole suite under Wine, against Wine's
# real Direct3D 8 on a private X display (Xvfb). Wine's prefix lives in the
# build folder (build/windows/wineprefix) and Wine's own diagnostics are off.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/windows
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

cmake --preset windows

xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# Xvfb picks a free display itself and tells its number through -displayfd.
display_file="$build/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
  >"$build/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "error: Xvfb did not start; its log ($build/xvfb.log):" >&2
    cat "$build/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "error: Xvfb named no display within 10 seconds" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

# The prefix is made once. Every Wine process of the build and the tests then
# talks to one wineserver, kept running (with Wine's services) until the end.
mkdir -p "$WINEPREFIX"
wineserver --persistent
wineboot --init >"$build/wineboot.log" 2>&1 </dev/null

cmake --build --preset windows
log="$build/ctest.log"
ctest --preset windows -j"$(nproc)" | tee "$log"
# The device tests skip themselves when no device can be had; here, with a
# display of our own, that is a broken setup and not a pass.
if grep -E '^[[:space:]]*[0-9]+ - DeviceTest\.[^ ]+ \(Skipped\)' "$log" >&2; then
  echo "error: the device tests above were skipped: Wine could create no Direct3D 8" \
    "device on $DISPLAY (see their output with: ctest --test-dir $build -R DeviceTest -V)" >&2
  exit 1
fi
