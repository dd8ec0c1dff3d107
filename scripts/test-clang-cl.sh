#!/usr/bin/env bash
# Builds the MSVC-ABI build with clang-cl (cl.exe's options) and lld-link, the
# way a host developer with the platform's own compiler builds the module, and
# runs its tests: the module file's format, size, exports and
# imports, and the ABI check program under Wine, against Wine's real
# Direct3D 8 on a private X display (Xvfb). Wine's prefix lives in the build
# folder (build/windows-clang-cl/wineprefix).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-session.sh

build=build/windows-clang-cl
cmake --preset windows-clang-cl
start_wine_session "$build"
cmake --build --preset windows-clang-cl
ctest --preset windows-clang-cl -j"$(nproc)"
