#!/usr/bin/env bash
# Builds the threaded test of the public API under ThreadSanitizer (that test
# and the layers it links, nothing else) and runs it: independent files
# written from several threads at once must share no unguarded state.
# Called by scripts/sanitize.sh; QMFX_SKIP_TSAN=1 leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
# Light optimisation and line tables: the race checks need no more, and the build
# stays cheap.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMFX_TSAN=ON -DPython3_EXECUTABLE=/usr/bin/python3 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build build-tsan -j"$jobs" --target test_ZekQMFxThreads
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/MVK/ZekQMFx/test_ZekQMFxThreads
