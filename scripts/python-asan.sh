#!/usr/bin/env bash
# Builds the Python binding with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# its tests under them (extra arguments go to pytest). The interpreter is not
# instrumented: the sanitizer runtime is preloaded and Python allocates with malloc, so
# that its objects are checked too. Leak reports are off: the interpreter keeps its
# own objects until exit.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${QMFX_ASAN_PYTHON_DIR:-build-asan-python}
jobs=$(nproc 2>/dev/null || echo 2)
source scripts/configure.sh
qmfx_configure_asan "$dir" >/dev/null
cmake --build "$dir" --target _qmfx _core qmfx_write_read -j"$jobs"
# libstdc++ is loaded up front too, so that the runtime finds the real __cxa_throw.
asan=$(${CXX:-g++} -print-file-name=libasan.so)
cxx=$(${CXX:-g++} -print-file-name=libstdc++.so)
export PYTHONMALLOC=malloc LD_PRELOAD="$asan $cxx" PYTHONPATH="$PWD/$dir/python"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests/Bindings/Python "$@"
