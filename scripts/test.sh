#!/usr/bin/env bash
# Builds everything and runs the whole test suite (ctest; Python tests run under ctest
# too), then the same suites under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh). QMFX_SKIP_SANITIZE=1 leaves the second run out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMFX_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
if [ "${QMFX_SKIP_SANITIZE:-0}" != 1 ]; then
  bash scripts/sanitize.sh
fi
