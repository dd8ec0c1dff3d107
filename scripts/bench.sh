#!/usr/bin/env bash
# Builds the native build and runs the benchmarks (bench/). Not part of the
# test command: the figures depend on the machine.
#
#   scripts/bench.sh [Google Benchmark options, e.g. --benchmark_filter=Scene]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target material_bench
exec build/native/bin/material_bench --benchmark_counters_tabular=true "$@"
