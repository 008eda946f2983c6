#!/usr/bin/env bash
# Runs the example in a temporary folder, then checks every file it wrote with
# unzip -t and 7z t, and every XML entry of it with xmllint.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$program" bracket.qmfx
shopt -s nullglob
files=(*.qmfx)
if [ ${#files[@]} -eq 0 ]; then
  echo "no file written"; exit 1
fi
for f in "${files[@]}"; do
  unzip -tq "$f"
  7z t "$f" >/dev/null
  xml=0
  while IFS= read -r entry; do
    unzip -p "$f" "$entry" | xmllint --noout - || { echo "bad XML: $f $entry"; exit 1; }
    xml=$((xml + 1))
  done < <(unzip -Z1 "$f" | grep -i '\.xml$')
  echo "$f: zip ok, $xml XML entries ok"
done
