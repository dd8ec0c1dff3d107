#!/usr/bin/env bash
# The test command: installs what is missing, builds every build and runs
# every suite (each build installs and packages, and the native and Windows
# ones use the installed package too), builds every build type of the
# native, Windows and MSVC-ABI toolchains, and leaves the source tree as it
# found it. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# What git sees before the run; a step that writes into the tree changes it.
tree_before=$(git status --porcelain 2>/dev/null || true)
for step in test-native test-windows test-msvc test-clang-cl test-sanitizers check-build-types lint fuzz; do
  if [ -x "scripts/$step.sh" ]; then
    echo "==== $step"
    "scripts/$step.sh"
  fi
done
tree_after=$(git status --porcelain 2>/dev/null || true)
if [ "$tree_before" != "$tree_after" ]; then
  echo "error: the run changed the source tree (git status --porcelain, before and after):" >&2
  diff <(echo "$tree_before") <(echo "$tree_after") >&2 || true
  exit 1
fi
echo "==== all suites passed"
