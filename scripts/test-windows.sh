#!/usr/bin/env bash
# Builds the Windows build and runs its whole suite under Wine, against Wine's
# real Direct3D 8 on a private X display (Xvfb). Wine's prefix lives in the
# build folder (build/windows/wineprefix) and Wine's own diagnostics are off.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-session.sh

build=build/windows
cmake --preset windows
start_wine_session "$build"
cmake --build --preset windows
log="$build/ctest.log"
ctest --preset windows -j"$(nproc)" | tee "$log"
# The device tests skip themselves when no device can be had; here, with a
# display of our own, that is a broken setup and not a pass.
if grep -E '^[[:space:]]*[0-9]+ - (Preview)?DeviceTest\.[^ ]+ \(Skipped\)' "$log" >&2; then
  echo "error: the device tests above were skipped: Wine could create no Direct3D 8" \
    "device on $DISPLAY (see their output with: ctest --test-dir $build -R DeviceTest -V)" >&2
  exit 1
fi
