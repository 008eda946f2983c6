#!/usr/bin/env bash
# Builds everything and runs the whole test suite (ctest; Python tests run under ctest
# too), the fuzz targets for a short time (scripts/fuzz.sh), then the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh).
# QMFX_SKIP_SANITIZE=1 leaves the second run out.
#
# Budget: both runs together stay under 45 minutes on a 2-core machine from a
# fresh clone (CI stops at 90). Keep it by design: layers and test programs in
# unity batches, test code unoptimised, no test that sleeps or waits for time,
# exhaustive and big-file forms behind QMFX_BIG_TESTS=1, benchmarks outside
# ctest. ccache is used when installed (deps.sh --test installs it): unity
# batches name their sources relative to themselves, so a fresh clone on the
# same machine compiles the same text and hits the cache of an earlier build.
#
# Under the sanitizers most of a test's time is its process: ctest starts one per
# test (about 2,000), and each spends 0.1 to 0.5 s of CPU before and after its
# test. Most of it grows with the program: ASan registers every instrumented
# global (each string literal is one) at start and LeakSanitizer scans them at
# exit; a program that loads our shared libraries also relocates them (the API
# library alone has 1.2 million relocations in that build). On a virtual machine
# a page fault costs about 17 us, and a test process takes 3,000 to 18,000.
# What pays without testing less: each GoogleTest program starts once as its
# tests' server and forks a child per test (tests/support/server), so a test
# no longer pays the program's start; test programs that load no shared library of
# ours link the sanitizer runtimes statically (tests/CMakeLists.txt), one copy of
# their common part instead of two: 1,350 fewer page faults and 5 to 40 ms less
# CPU per process (about a tenth), for 1,680 of the 2,000 processes. The C#
# bindings' test program spends half of each process relocating the API library.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
# Every option the suite depends on is set, whatever configured build/ before.
source scripts/configure.sh
qmfx_configure_test build
cmake --build build -j"$jobs"
# A run of no test fails. ctest's JUnit file keeps each test's output, for
# scripts/check-skips.py: in CI (the variable CI set) a test that skipped fails the
# run, but for the reasons it allows, and so does a run of fewer tests than ctest -N
# lists (a JUnit file left by an earlier run is removed first).
rm -f build/ctest-junit.xml
listed=$(cd build && ctest -N | sed -n 's/^Total Tests: //p')
(cd build && ctest --no-tests=error --output-on-failure -j"$jobs" --timeout 600 \
   --output-junit "$PWD/ctest-junit.xml" --test-output-size-passed 262144)
[ -z "${CI:-}" ] || python3 scripts/check-skips.py build/ctest-junit.xml "$listed"
# The fuzz targets, each run from its seeds for a short time in both modes (a
# finding fails the run); their build compiles every layer outside unity batches.
# scripts/fuzz.sh with a longer time fuzzes for real.
QMFX_FUZZ_BUILD="$PWD/build-fuzz-test" QMFX_FUZZ_BUILD_TYPE=Debug bash scripts/fuzz.sh "${QMFX_FUZZ_SECONDS:-15}"
if [ "${QMFX_SKIP_SANITIZE:-0}" != 1 ]; then
  bash scripts/sanitize.sh
fi
