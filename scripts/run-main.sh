#!/usr/bin/env bash
# The main job: installs what is missing, builds the native and the Windows
# build, and runs qorhost on the default scene.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "==== native build"
cmake --preset native
cmake --build --preset native
native=build/native/bin

echo "==== the module"
"$native/qorhost" describe

echo "==== render, three frames"
"$native/qorhost" render --frames 3
