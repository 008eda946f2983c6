#!/usr/bin/env bash
# Builds and runs the tests under AddressSanitizer and UndefinedBehaviorSanitizer:
# the C++ suites through ctest, then the Python tests (scripts/python-asan.sh, on the
# same build). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
source scripts/configure.sh
qmfx_configure_asan build-asan
cmake --build build-asan -j"$jobs"
(
  cd build-asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Each GoogleTest program starts once as its tests' server, with the same
  # environment as ctest's, and forks a child per test (tests/support/server):
  # every test still runs in a process of its own, and each skips the
  # sanitizers' start of a whole program (most of a sanitizer test's time).
  servers=$(mktemp -d "${TMPDIR:-/tmp}/qmfx-tests.XXXXXX")
  pids=()
  sockets=()
  stop_servers() {
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    [ ! -s "$servers/log" ] || { echo "test servers:"; cat "$servers/log"; }
    rm -rf "$servers"
  }
  trap stop_servers EXIT
  while IFS= read -r program; do
    [ -x "$program" ] || continue
    sockets+=("$servers/$(basename "$program").sock")
    QMFX_TEST_SERVE="${sockets[-1]}" "$program" </dev/null >/dev/null 2>>"$servers/log" &
    pids+=($!)
  done < tests/test-servers.txt
  # Until each listens or has ended; a test whose server is missing runs by itself.
  for i in "${!pids[@]}"; do
    while [ ! -S "${sockets[$i]}" ] && kill -0 "${pids[$i]}" 2>/dev/null; do sleep 0.05; done
  done
  # A run of no test fails; in CI so do a skipped test and a run of fewer tests than
  # listed (see scripts/test.sh).
  selection=(-E '^python_bindings$' "$@")
  rm -f ctest-junit.xml
  listed=$(QMFX_TEST_SERVERS=$servers ctest -N "${selection[@]}" | sed -n 's/^Total Tests: //p')
  QMFX_TEST_SERVERS=$servers ctest --no-tests=error --output-on-failure -j"$jobs" --timeout 900 "${selection[@]}" \
    --output-junit "$PWD/ctest-junit.xml" --test-output-size-passed 262144
  [ -z "${CI:-}" ] || python3 ../scripts/check-skips.py ctest-junit.xml "$listed"
)
QMFX_ASAN_PYTHON_DIR=build-asan bash scripts/python-asan.sh
[ "${QMFX_SKIP_TSAN:-0}" = 1 ] || bash scripts/tsan.sh
