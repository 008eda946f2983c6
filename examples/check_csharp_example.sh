#!/usr/bin/env bash
# The C# twin of the example against the C++ example and the Python binding: runs the
# C# program (under mono) and the C++ example in temporary folders, checks the files
# the C# program wrote with unzip -t, 7z t and xmllint and its listing's key lines, and
# then compares (compare_csharp_twin.py) its files and listings with the C++ example's.
# Usage: check_csharp_example.sh MONO TWIN.exe CPP_EXAMPLE PYTHON
# with the C# native libraries on LD_LIBRARY_PATH and the zek package on PYTHONPATH.
set -euo pipefail
mono=$1 twin=$2 example=$3 python=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cs" "$work/cpp"
(cd "$work/cpp" && "$example" bracket.qmfx > listing.txt)
cd "$work/cs"
"$mono" "$twin" bracket.qmfx > listing.txt
cat listing.txt
# The database each listing keeps past its file's close answers as read; the rest of the
# listing is compared without those lines.
[ "$(grep -c '^  database 0 kept past close: "Bracket", 1 node block(s)$' listing.txt)" = 2 ] || {
  echo "FAIL: the listings do not show the database kept past close"
  exit 1
}
sed -i '/^  database 0 kept past close: /d' listing.txt
check_qmfx_files
check_key_lines listing.txt --without-set
"$python" "$here/compare_csharp_twin.py" "$work/cs" "$work/cpp" "$example" "$python" "$here/qmfx_write_read.py"
