#!/usr/bin/env bash
# Runs the example in a temporary folder, then checks every file it wrote with
# unzip -t and 7z t, and every XML entry of it with xmllint, and checks that the
# listing it printed of each file read back holds the key lines.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$program" bracket.qmfx > listing.txt
cat listing.txt
check_qmfx_files
check_key_lines listing.txt
