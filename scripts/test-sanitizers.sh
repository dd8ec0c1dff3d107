#!/usr/bin/env bash
# Builds the native suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, every finding fatal) and runs it. ASan leaves SIGSEGV, SIGBUS and
# SIGFPE to the system (CMakePresets.json): qorhost's validator must see a
# crashing check die by its signal, as it does outside the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
