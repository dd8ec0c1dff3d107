#!/usr/bin/env bash
# The test command: installs what is missing, builds every build and runs
# every suite. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for step in test-native test-windows test-msvc test-sanitizers lint fuzz; do
  if [ -x "scripts/$step.sh" ]; then
    echo "==== $step"
    "scripts/$step.sh"
  fi
done
echo "==== all suites passed"
