#!/usr/bin/env bash
# Installs the build into a prefix, moves the installed tree elsewhere, and uses it as a
# user would: the libraries load from the moved tree through their own run paths, only
# public headers are there (in include/ZekQMFx, each compiling alone, each of the container
# library named in the README's table of headers), no debug sections,
# examples/ builds as a separate CMake project through
# find_package(ZekQMFx) and runs, the Python example runs from the installed package, and
# the C# example builds with the installed Pending.cs and runs on the installed libraries,
# by the README's commands (where mcs and mono are installed).
#
# Arguments: build dir, source dir, work dir, cmake, generator, C++ compiler, compiler
# launcher (may be empty), build type, python, Python package folder and library folder
# (relative to the prefix).
set -euo pipefail
build=$1 src=$2 work=$3 cmake=$4 generator=$5 cxx=$6 launcher=$7 type=$8 python=$9
pydir=${10} libdir=${11}

fail() { echo "FAIL: $*"; exit 1; }

# A fixed work folder inside the build tree, so that the compiler cache sees the same
# paths in every run.
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/staged" >"$work/install.log"
mv "$work/staged" "$work/sdk"
prefix=$work/sdk
unset LD_LIBRARY_PATH PYTHONHOME

# The four libraries: versioned file, soname of the major version, namelink, run path $ORIGIN.
for lib in ZekQMFx ZekCore MorvaneQMFx_impl MorvaneCore_impl; do
  files=("$prefix/$libdir/lib$lib.so".*.*.*)
  [ -f "${files[0]}" ] || fail "lib$lib.so.X.Y.Z not installed"
  dynamic=$(readelf -d "${files[0]}")
  soname=$(sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p' <<<"$dynamic")
  [[ $soname =~ ^lib$lib\.so\.[0-9]+$ ]] || fail "lib$lib: soname '$soname'"
  [ -L "$prefix/$libdir/$soname" ] || fail "lib$lib: no link $soname"
  [ -L "$prefix/$libdir/lib$lib.so" ] || fail "lib$lib: no link lib$lib.so"
  grep -q '(RUNPATH).*\[\$ORIGIN\]' <<<"$dynamic" || fail "lib$lib: run path is not \$ORIGIN: $(grep -E 'RPATH|RUNPATH' <<<"$dynamic")"
done

# Only the public headers of the API and the core, in a folder of their own, and nothing
# else private.
inc=$prefix/include/ZekQMFx
for h in zekqmfxFile.h zekqmfxQMFxComponent.h zekCoreComponent.h zekLogManager.h zekqmfxCSharpOwnership.h; do
  [ -f "$inc/$h" ] || fail "$h not installed into include/ZekQMFx"
done
beside=$(find "$prefix/include" -mindepth 1 -maxdepth 1 ! -name ZekQMFx)
[ -z "$beside" ] || fail "installed beside include/ZekQMFx: $beside"
private=$(find "$inc" -type f ! -name 'zek*.h' -o -name '*Private.h' -o -name '*Internal.h' \
          -o -name 'zekLogDispatch.h' -o -name 'zekConvert.h' -o -name 'zekPropertyConvert.h' \
          -o -name 'zekqmfxLog.h' -o -name 'zekqmfxWrappedBlock.h' -o -name 'zekqmfxConvert.h' \
          -o -name 'zekqmfxCopyOut.h' -o -name 'zekqmfxEntryName.h')
[ -z "$private" ] || fail "private files installed: $private"
stray=$(find "$prefix" -name '*.a' -o -name 'qdl*' -o -name 'QM*' -o -name 'Zip*')
[ -z "$stray" ] || fail "private files installed: $stray"

# The README's table of headers (its first column) names every installed header of the
# container library, and none that is not installed.
tabled=$(sed -n '/^## Where the API is described$/,/^## /p' "$src/README.md" | grep '^| `' | cut -d'|' -f2 \
         | grep -o 'zekqmfx[A-Za-z0-9_]*\.h' | sort -u)
installed=$(cd "$inc" && find . -name 'zekqmfx*.h' -printf '%f\n' | sort)
[ "$tabled" = "$installed" ] || fail "the README's table of headers (\"Where the API is described\") and the" \
  "installed headers differ (< the table, > installed): $(diff <(echo "$tabled") <(echo "$installed") | grep '^[<>]' | paste -sd ' ')"

# Every installed header stands alone, with only the prefix's include folder on the path:
# a unit per header that includes it twice (its guard), compiled by this build's compiler.
mkdir "$work/headers"
for h in "$inc"/*.h; do
  name=$(basename "$h")
  printf '#include <ZekQMFx/%s>\n#include <ZekQMFx/%s>\n' "$name" "$name" >"$work/headers/${name%.h}.cpp"
done
# shellcheck disable=SC2016
find "$work/headers" -name '*.cpp' -print0 | sort -z | xargs -0 -n 8 -P "$(nproc 2>/dev/null || echo 2)" \
  sh -c 'for u in "$@"; do "$0" -std=c++17 -Wall -Wextra -Werror -fsyntax-only \
         -I"'"$prefix"'/include" "$u" 2>"$u.log" || { cat "$u.log"; echo "FAIL: ${u##*/} does not stand alone"; exit 255; }; done' \
  "$cxx" || fail "an installed header does not compile alone"

# No more debug information than a Release build: the debug sections stay in the build tree.
for f in "$prefix/$libdir"/lib*.so.*.*.* "$prefix/$pydir"/zek/*.so; do
  if readelf -SW "$f" | grep -q '\.debug_info'; then fail "${f#"$prefix"/} carries debug information"; fi
done

# The moved tree loads: the extension modules find libZekQMFx, which finds libZekCore,
# and the C# halves load by path.
export PYTHONPATH=$prefix/$pydir
(cd "$work" && "$python" - "$prefix" "$libdir" <<'EOF') || fail "the installed package does not load"
import ctypes, os, sys
prefix, libdir = sys.argv[1:3]
import zek, zek._qmfx, zek.core
for module in (zek, zek._qmfx, zek.core):
    assert os.path.realpath(module.__file__).startswith(os.path.realpath(prefix) + "/"), module.__file__
for name in ("MorvaneQMFx_impl", "MorvaneCore_impl"):
    ctypes.CDLL(os.path.join(prefix, libdir, "lib%s.so" % name))
EOF

# The example as a project of its own, against the installed package only.
launch=()
[ -z "$launcher" ] || launch=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
"$cmake" -S "$src/examples" -B "$work/example" -G "$generator" -DCMAKE_BUILD_TYPE="$type" \
  -DCMAKE_CXX_COMPILER="$cxx" "${launch[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/example-configure.log" \
  || { cat "$work/example-configure.log"; fail "the example project does not configure"; }
grep -q "ZekQMFx_DIR:PATH=$prefix/" "$work/example/CMakeCache.txt" || fail "the package was not found in $prefix"
"$cmake" --build "$work/example" >"$work/example-build.log" \
  || { cat "$work/example-build.log"; fail "the example project does not build"; }

# Both programs write and read back the bracket: the listing lines of the database.
line='  database 0 "Bracket": 1 nodes, 2 elements, 1 geometry, 1 geometry info, 4 result, 8 result values, 1 transformation result, 2 transformation result values, 1 state info, 1 set'
mkdir "$work/run-cpp" "$work/run-python"
(cd "$work/run-cpp" && "$work/example/qmfx_write_read" bracket.qmfx >listing.txt) \
  || { cat "$work/run-cpp/listing.txt"; fail "the separately built example failed"; }
[ "$(grep -cxF -- "$line" "$work/run-cpp/listing.txt")" -eq 2 ] || fail "C++ listing: $(cat "$work/run-cpp/listing.txt")"
(cd "$work/run-python" && "$python" "$src/examples/qmfx_write_read.py" bracket.qmfx >listing.txt) \
  || { cat "$work/run-python/listing.txt"; fail "the Python example failed"; }
[ "$(grep -cF '  database 0 "Bracket"' "$work/run-python/listing.txt")" -eq 2 ] \
  || fail "Python listing: $(cat "$work/run-python/listing.txt")"

# The C# example as the README builds and runs it against the installed tree (its two
# commands there, with this prefix, run beside a link to the source's examples/), where mcs
# and mono are installed: Pending.cs and the native halves come from the prefix alone.
if command -v mcs >/dev/null && command -v mono >/dev/null; then
  mapfile -t cs_commands < <(sed -n -e 's|^    \(mcs .* /opt/zekqmfx/.*\)$|\1|p' \
                                    -e 's|^    \(LD_LIBRARY_PATH=/opt/zekqmfx/[^ ]* mono .*\)$|\1|p' "$src/README.md")
  [ "${#cs_commands[@]}" -eq 2 ] || fail "the README's C# commands against the installed SDK: ${cs_commands[*]}"
  mkdir "$work/run-cs"
  ln -s "$src/examples" "$work/run-cs/examples"
  for i in 0 1; do
    (cd "$work/run-cs" && bash -c "${cs_commands[i]//\/opt\/zekqmfx/$prefix}" >"out-$i.txt" 2>&1) \
      || { cat "$work/run-cs/out-$i.txt"; fail "the README's C# command failed: ${cs_commands[i]}"; }
  done
  # The C# twin writes no set.
  [ "$(grep -cxF -- "${line%, 1 set}, 0 set" "$work/run-cs/out-1.txt")" -eq 2 ] \
    || fail "C# listing: $(cat "$work/run-cs/out-1.txt")"
  cs=", C# example"
else
  echo "mcs or mono is not installed: the C# example is not built against the installed SDK"
  cs=
fi
echo "installed SDK: libraries, headers, CMake package, Python package${cs} ok"
