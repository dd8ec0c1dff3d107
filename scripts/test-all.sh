#!/usr/bin/env bash
# The test command: installs what is missing, builds every build and runs
# every suite (each build installs and packages, and the native and Windows
# ones use the installed package too), builds every build type of the
# native, Windows and MSVC-ABI toolchains, runs the static analysis and the
# fuzzers, and leaves the source tree as it found it.
#
# The stages share nothing (each has its own build folder, and each Wine
# build its own prefix and X display), so they run side by side; the last,
# which compares the sequence drivers of three builds, runs once they ended.
# Each writes its whole output to build/logs/STAGE.log; the command says when
# each starts, names those running (and for how long) at least once a minute,
# and prints one line as each ends: its result, its time and its counts. A
# failed stage prints the end of its log; the others still run to the end,
# so one run names every failure.
# Each ctest run leaves a JUnit file in its build folder (junit.xml).
#
#   scripts/test-all.sh
#
# JOBS (default: the number of processors) is what the stages share.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/stages.sh

scripts/install-deps.sh
# What git sees before the run; a step that writes into the tree changes it.
tree_before=$(git status --porcelain 2>/dev/null || true)

jobs=${JOBS:-$(nproc)}
# Below 8 processors two stages at a time keep both busy (one compiles while
# the other waits on Wine or a single-threaded step) without holding the
# memory of many compilers at once; above, every stage starts at once.
if [ "$jobs" -ge 8 ]; then
  at_once=8
else
  at_once=2
fi
# Each stage may use all processors: a stage that waits on tests or links
# leaves them to the others. The build-types stage splits its share itself.
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs JOBS=$jobs

started=$(date +%s)
echo "stages: $at_once at a time, $jobs jobs; logs in build/logs/"
stages_init build/logs "$at_once"
# The longest first, so that the run ends soon after the longest stage does.
# RelWithDebInfo of each toolchain is the preset builds' own type.
stage build-types scripts/check-build-types.sh --types Debug,Release,MinSizeRel
stage sanitize cmake --workflow --preset sanitize
stage windows scripts/test-windows.sh
stage lint scripts/lint.sh
stage native cmake --workflow --preset native
stage msvc scripts/test-windows.sh windows-msvc
stage clang-cl scripts/test-windows.sh windows-clang-cl
stage fuzz scripts/fuzz.sh
status=0
stages_wait || status=1
# Once the native, GNU Windows and MSVC-ABI builds are there: their sequence
# drivers run the same random sequences, compared (a few seconds).
stage sequences scripts/sequences.sh --count 1000
stages_wait || status=1

tree_after=$(git status --porcelain 2>/dev/null || true)
if [ "$tree_before" != "$tree_after" ]; then
  echo "error: the run changed the source tree (git status --porcelain, before and after):" >&2
  diff <(echo "$tree_before") <(echo "$tree_after") >&2 || true
  status=1
fi
elapsed=$(($(date +%s) - started))
if [ "$status" -ne 0 ]; then
  echo "FAILED after $((elapsed / 60))m$((elapsed % 60))s: ${stages_failed[*]:-the source tree changed}" >&2
  exit 1
fi
echo "all ${#stages_passed[@]} stages passed in $((elapsed / 60))m$((elapsed % 60))s"
