#!/usr/bin/env bash
# Builds the native build and runs its whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native
cmake --build --preset native
ctest --preset native
