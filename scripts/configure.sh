# shellcheck shell=bash
# Sourced by the project's commands: the configure of each of their build
# folders, run from the source root with the folder as argument. The test
# command's configures set every option that decides what it builds and
# tests, so that a folder configured before (by scripts/run.sh, which builds
# no tests, or by hand: Release, benchmarks) still tests the whole suite. The
# build-speed options (QMFX_UNITY_BUILD, QMFX_UNITY_BATCH, QMFX_CCACHE,
# QMFX_FAST_LINKER, QMFX_TEST_OPTIMIZE) stay as the folder has them.
# tests/scripts/test_configure_road.py configures with these same functions.

# The main job (scripts/run.sh): libraries, bindings and examples, no tests.
qmfx_configure_main() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMFX_BUILD_TESTS=OFF
}

# The normal run of the test command (scripts/test.sh). Line tables are all a
# failing test's backtrace needs; full debug information costs a fifth more
# compile time (scripts/run.sh builds with it).
qmfx_configure_test() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DQMFX_BUILD_TESTS=ON -DQMFX_WERROR=ON -DQMFX_SANITIZE=OFF -DQMFX_TSAN=OFF -DQMFX_BUILD_BENCH=OFF \
    -DQMFX_TEST_SERVER=OFF -DPython3_EXECUTABLE=/usr/bin/python3
}

# The run under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh, and scripts/python-asan.sh on the same folder), its
# test programs served (tests/support/server).
qmfx_configure_asan() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DQMFX_SANITIZE=ON -DQMFX_TSAN=OFF -DQMFX_BUILD_TESTS=ON \
    -DQMFX_BUILD_BENCH=OFF -DQMFX_TEST_SERVER=ON -DPython3_EXECUTABLE=/usr/bin/python3
}

# The threaded tests under ThreadSanitizer (scripts/tsan.sh). Light
# optimisation and line tables: the race checks need no more, and the build
# stays cheap.
qmfx_configure_tsan() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMFX_TSAN=ON -DQMFX_SANITIZE=OFF -DQMFX_BUILD_TESTS=ON \
    -DQMFX_BUILD_BENCH=OFF -DQMFX_TEST_SERVER=OFF -DPython3_EXECUTABLE=/usr/bin/python3 \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
}
