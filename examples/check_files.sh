# Checks shared by the example tests (sourced): the files an example wrote, with
# independent zip and XML checkers, and the key lines of its listing.

# Every *.qmfx file of the current folder passes unzip -t and 7z t, and each of its
# XML entries xmllint.
check_qmfx_files() {
  shopt -s nullglob
  local files=(*.qmfx)
  if [ ${#files[@]} -eq 0 ]; then
    echo "no file written"; return 1
  fi
  local f entry xml
  for f in "${files[@]}"; do
    unzip -tq "$f"
    7z t "$f" >/dev/null
    xml=0
    while IFS= read -r entry; do
      unzip -p "$f" "$entry" | xmllint --noout - || { echo "bad XML: $f $entry"; return 1; }
      xml=$((xml + 1))
    done < <(unzip -Z1 "$f" | grep -i '\.xml$')
    echo "$f: zip ok, $xml XML entries ok"
  done
}

# Each key line of the bracket's listing once per file read back (binary and text).
# With --without-set (a writer that has none): the lines of the set are left out, and
# the database counts no set.
check_key_lines() {
  local listing=$1 without=${2:-}
  local expected=(
    '  database 0 "Bracket": 1 nodes, 2 elements, 1 geometry, 1 geometry info, 4 result, 8 result values, 1 transformation result, 2 transformation result values, 1 state info, 1 set'
    '      16 elements on node block 1: 4 hexahedrons 8 pentahedrons 4 pyramids'
    '      7 elements on node block 1: 2 quads 2 triangles 2 beams 1 points'
    '      state 2 "Full load" at 1.5'
    '      "Temperature": scalar on nodes, result id 1, unit degC'
    '      "Displacement": displacement on nodes, result id 2, unit mm'
    '      "Reaction force": vector on nodes, result id 3, unit N'
    '      "Stress": tensor on elements, result id 4, unit MPa'
    '      28 values of dimension 1 on block 1, first (20), last (50)'
    '      28 values of dimension 3 on block 1, first (0, 0, 0), last (0.09, 0, -0.03)'
    '      9 values of dimension 3 on block 1 by ids 1001..1009, first (-125, 0, 0), last (-125, 0, 0)'
    '      16 values of dimension 6 on block 1 by ids 1..16, first (190, 0, -40, 15, 0, 0), last (40, 0, -40, 15, 0, 0)'
    '      "Skin offset", result id 5'
    '      on elements block 2, translation (0, -2, 0)'
    '      set 1 "Clamped face": 6 items in 2 groups'
    '      elements block 2: 101 102'
    '  case 1 "Full load view" on database 0'
    '    2 property sets: camera color_mapper_continuous'
    '    image "Steel" 8 x 8'
    '    snapshot 64 x 48'
    '  user text file "notes": 59 bytes, first line "Bracket clamped at z = 0."'
  )
  local line n checked=0
  for line in "${expected[@]}"; do
    if [ "$without" = --without-set ]; then
      case "$line" in
        *'set 1 "Clamped face"'* | *'elements block 2: 101 102'*) continue ;;
      esac
      line=${line/%, 1 set/, 0 set}
    fi
    n=$(grep -cxF -- "$line" "$listing" || true)
    if [ "$n" -ne 2 ]; then
      echo "listing line found $n times, expected 2: $line"; return 1
    fi
    checked=$((checked + 1))
  done
  echo "listing: $checked key lines ok"
}
