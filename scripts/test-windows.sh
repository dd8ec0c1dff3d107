#!/usr/bin/env bash
# Builds the Windows build and runs its whole suite under Wine, against Wine's
# real Direct3D 8 on a private X display (Xvfb): the workflow preset
# "windows" inside a Wine session. Wine's prefix lives in the build folder
# (build/windows/wineprefix) and Wine's own diagnostics are off. The preset
# tells the device tests that they must not skip: with a display of our own,
# no device is a broken setup, not a pass.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/wine-session.sh

# Every test starts its own Wine process: they run side by side.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
start_wine_session build/windows
cmake --workflow --preset windows
