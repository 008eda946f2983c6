#!/usr/bin/env bash
# Builds everything and runs the whole test suite (ctest; Python tests run under ctest
# too), then the same suites under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh). QMFX_SKIP_SANITIZE=1 leaves the second run out.
#
# Budget: both runs together stay under 45 minutes on a 2-core machine from a
# fresh clone (CI stops at 90). Keep it by design: layers and test programs in
# unity batches, test code unoptimised, no test that sleeps or waits for time,
# exhaustive and big-file forms behind QMFX_BIG_TESTS=1, benchmarks outside
# ctest. ccache is used when installed (a fresh clone on the same machine hits
# the cache of an earlier build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
# Line tables are all a failing test's backtrace needs; full debug information
# costs a fifth more compile time (scripts/run.sh builds with it).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMFX_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
if [ "${QMFX_SKIP_SANITIZE:-0}" != 1 ]; then
  bash scripts/sanitize.sh
fi
