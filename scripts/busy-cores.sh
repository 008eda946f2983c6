#!/usr/bin/env bash
# Runs the tests that judge what other threads or processes did (the Python
# binding's suite and the threaded and forked C++ tests) several times on two
# cores beside busy loops pinned to those cores, as on a CI machine whose cores
# other work shares. A test that measures the machine rather than the code fails
# here. Needs a built test tree (scripts/test.sh, or qmfx_configure_test and a build);
# without one it says how to build it, and exits with 2.
# Usage: scripts/busy-cores.sh [runs, default 5]
#   QMFX_BUSY_BUILD  the built tree (default build/)
#   QMFX_BUSY_CPUS   the two cores, e.g. 12,13 (default: the last two this process may use)
#   QMFX_BUSY_LOOPS  busy loops shared out over those cores (default 4)
# Each run's logs stay in <build>/busy-cores/; the last line counts the runs
# ("N passed, N failed"), and the script fails when any run failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="${QMFX_BUSY_BUILD:-$root/build}"
# A tree configured with the tests (not scripts/run.sh's) and built.
if [ ! -d "$build/python/zek" ] || [ ! -f "$build/CTestTestfile.cmake" ] \
   || ! grep -qx 'QMFX_BUILD_TESTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  folder="${QMFX_BUSY_BUILD:-build}"
  echo "busy-cores.sh: no built test tree in $build; build it first, from the source folder:" \
       "source scripts/configure.sh; qmfx_configure_test $folder; cmake --build $folder -j4" \
       "(bash scripts/test.sh builds it too)" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
loops="${QMFX_BUSY_LOOPS:-4}"
cpus="${QMFX_BUSY_CPUS:-$(/usr/bin/python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')}"
IFS=, read -r -a cores <<< "$cpus"

# The C++ tests whose threads or forked children another thread or process
# waits for, or that bound the time of their work.
cxx_tests=(
  'Mutex\.' 'AtomicCounter\.' 'LogHold\.' 'LogManager\.' 'ShaderSourceProviderInstance\.'
  'QMRefCountClass\.Concurrent' 'QMOVector\.Parallel' 'QMLegacyAPIPropDoc\.Concurrent'
  'QMOQMFParserRead\.CompressedBomb' 'ZipKitParallel\.' 'ZipKitFork\.' 'ZipKitLeftovers\.'
  'ZipKitWriterLock\.' 'ZipKitSysFaults\.' 'ZipKitDamaged\.DeclaredSize' 'ThreadsTest\.'
  'ThreadsStartUpDeathTest\.' 'AppendKillTest\.' 'AppendBoundTest\.' 'FilesBesideTest\.'
  'ForkBesideThreadsTest\.' 'ForkFirstCalls\.' 'ForkedChildTest\.' 'OneWriterTest\.' 'ReadersBesideWriterTest\.'
  'HostileFilesTest\.' 'OpenTest\.OpenTime' 'CsLoggingTest\.'
)
regex="^($(IFS='|'; echo "${cxx_tests[*]}"))"

logs="$build/busy-cores"
mkdir -p "$logs"
pids=()
stop_loops() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true; }
trap stop_loops EXIT
trap "exit 130" INT TERM
for ((i = 0; i < loops; ++i)); do
  taskset -c "${cores[i % ${#cores[@]}]}" bash -c 'while :; do :; done' &
  pids+=($!)
done
echo "cores $cpus, $loops busy loops, $runs runs; logs in $logs"

passed=0
failed=0
for ((run = 1; run <= runs; ++run)); do
  start=$SECONDS
  python=ok
  PYTHONPATH="$build/python" taskset -c "$cpus" /usr/bin/python3 -m pytest -q -p no:cacheprovider \
    "$root/tests/Bindings/Python" > "$logs/python-$run.log" 2>&1 || python=FAILED
  cxx=ok
  (cd "$build" && taskset -c "$cpus" ctest --no-tests=error -R "$regex" -j2 --timeout 600 --output-on-failure) \
    > "$logs/cxx-$run.log" 2>&1 || cxx=FAILED
  echo "run $run: Python suite $python ($(tail -n 1 "$logs/python-$run.log")), threaded and forked C++ tests" \
    "$cxx ($(grep -m1 'tests passed' "$logs/cxx-$run.log" || echo 'see log')), $((SECONDS - start)) s"
  if [ "$python" = ok ] && [ "$cxx" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "runs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
