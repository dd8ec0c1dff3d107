#!/usr/bin/env bash
# Builds the native suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, every finding fatal) and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
