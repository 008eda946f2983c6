#!/usr/bin/env bash
# Builds the threaded test of the public API, the zip kit's test and the Python
# binding under ThreadSanitizer (those tests and the layers they link, nothing
# else) and runs them: independent files written from several threads at once
# must share no unguarded state, the kit's deflate threads none with their
# callers, and the binding's calls none with another thread's close of their
# file (the Python threads tests, the interpreter not instrumented: the runtime
# is preloaded, and sees its lock as the mutex it is).
# Called by scripts/sanitize.sh; QMFX_SKIP_TSAN=1 leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
source scripts/configure.sh
qmfx_configure_tsan build-tsan
cmake --build build-tsan -j"$jobs" --target test_ZekQMFxThreads test_ZipKit _qmfx _core
# Each program as GoogleTest runs it; a run of no test (a filter that names none) fails.
run_tests() {
  local log=build-tsan/tests-run.log
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$@" | tee "$log"
  grep -q '^\[==========\] [1-9][0-9]* tests\? from .* ran\.' "$log" || { echo "no test ran: $*" >&2; return 1; }
}
run_tests build-tsan/tests/MVK/ZekQMFx/test_ZekQMFxThreads
run_tests build-tsan/tests/Platform/ZipKit/test_ZipKit --gtest_filter='ZipKitParallel*'
tsan=$(${CXX:-g++} -print-file-name=libtsan.so)
cxx=$(${CXX:-g++} -print-file-name=libstdc++.so)
LD_PRELOAD="$tsan $cxx" PYTHONPATH="$PWD/build-tsan/python" TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/Bindings/Python/test_threads.py \
  tests/Bindings/Python/test_kept_objects.py
