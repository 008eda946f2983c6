#!/usr/bin/env bash
# Builds and runs the tests under AddressSanitizer and UndefinedBehaviorSanitizer:
# the C++ suites through ctest, then the Python tests (scripts/python-asan.sh, on the
# same build). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQMFX_SANITIZE=ON -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build-asan -j"$jobs"
(
  cd build-asan
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs" --timeout 900 -E '^python_bindings$' "$@"
)
QMFX_ASAN_PYTHON_DIR=build-asan bash scripts/python-asan.sh
[ "${QMFX_SKIP_TSAN:-0}" = 1 ] || bash scripts/tsan.sh
