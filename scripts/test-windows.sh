#!/usr/bin/env bash
# Builds one of the Windows builds and runs its tests under Wine, against
# Wine's real Direct3D 8 on a private X display (Xvfb): the workflow preset
# of that name inside a Wine session. Wine's prefix lives in the build
# folder (build/<preset>/wineprefix) and Wine's own diagnostics are off.
#
#   scripts/test-windows.sh [PRESET]
#
#   windows            (the default) the GNU build and its whole suite; the
#                      preset tells the device tests that they must not
#                      skip: with a display of our own, no device is a
#                      broken setup, not a pass
#   windows-msvc       the MSVC-ABI build (the module a host built the
#                      platform's usual way loads): the module file's
#                      format, size, exports and imports, and the ABI check
#                      program
#   windows-clang-cl   the same build made by clang-cl with cl.exe's
#                      options and lld-link, the way a host developer with
#                      the platform's own compiler builds the module
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/wine-session.sh

preset=${1:-windows}
case "$preset" in
  windows | windows-msvc | windows-clang-cl) ;;
  *)
    echo "usage: $0 [windows|windows-msvc|windows-clang-cl]" >&2
    exit 2
    ;;
esac

# Every test starts its own Wine process: they run side by side.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
start_wine_session "build/$preset"
cmake --workflow --preset "$preset"
