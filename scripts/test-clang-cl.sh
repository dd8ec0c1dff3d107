#!/usr/bin/env bash
# Builds the MSVC-ABI build with clang-cl (cl.exe's options) and lld-link, the
# way a host developer with the platform's own compiler builds the module, and
# runs its tests: the module file's format, size, exports and
# imports, and the ABI check program under Wine, against Wine's real
# Direct3D 8 on a private X display (Xvfb): the workflow preset
# "windows-clang-cl" inside a Wine session. Wine's prefix lives in the build
# folder (build/windows-clang-cl/wineprefix).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/wine-session.sh

# Every test starts its own Wine process: they run side by side.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
start_wine_session build/windows-clang-cl
cmake --workflow --preset windows-clang-cl
