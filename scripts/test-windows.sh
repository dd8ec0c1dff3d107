#!/usr/bin/env bash
# Builds the Windows build and runs its whole suite under Wine, against Wine's
# real Direct3D 8 on a private X display (Xvfb). Wine's prefix lives in the
# build folder (build/windows/wineprefix) and Wine's own diagnostics are off.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-session.sh

cmake --preset windows
start_wine_session build/windows
cmake --build --preset windows
ctest --preset windows -j"$(nproc)"
