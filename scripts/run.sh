#!/usr/bin/env bash
# Builds the libraries and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
source scripts/configure.sh
qmfx_configure_main build
cmake --build build -j"$jobs"
if [ -x build/examples/qmfx_write_read ]; then
  # Writes the example's files beside the program unless told where.
  [ $# -gt 0 ] || set -- build/examples/bracket.qmfx
  exec build/examples/qmfx_write_read "$@"
fi
echo "Built:"
find build -maxdepth 4 \( -name '*.so' -o -name '*.a' \) -newer CMakeLists.txt -printf '  %P\n' | sort
