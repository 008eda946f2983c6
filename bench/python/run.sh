#!/usr/bin/env bash
# Builds the Python binding and the C++ half of the write benchmark in Release
# (folder build-bench-python, or $QMFX_BENCH_PYTHON_DIR) and runs
# python_write_bench.py, which prints the Python and C++ times of one write.
# Usage: bench/python/run.sh [cells per edge=99] [runs=3]
#        bench/python/run.sh numpy [cells per edge=99] [states=20] [runs=3]
#          (numpy_write_bench.py: numpy arrays against lists and against h5py)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${QMFX_BENCH_PYTHON_DIR:-build-bench-python}
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQMFX_BUILD_BENCH=ON -DQMFX_BUILD_TESTS=OFF \
      -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$dir" --target _qmfx _core python_bench_write_model -j"$jobs" >/dev/null
if [ "${1:-}" = numpy ]; then
  shift
  PYTHONPATH="$dir/python" exec /usr/bin/python3 bench/python/numpy_write_bench.py "$@"
fi
PYTHONPATH="$dir/python" /usr/bin/python3 bench/python/python_write_bench.py \
    "$dir/bench/python/python_bench_write_model" "$@"
