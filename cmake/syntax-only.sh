#!/bin/sh
# Compiler launcher of the header checks: checks the translation unit with
# -fsyntax-only (it writes no object) and then touches the object file that the
# build expects, so that the check reruns only when its header changes.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit
[ -z "$out" ] || : > "$out"
