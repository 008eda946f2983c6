#!/usr/bin/env bash
# Builds the libFuzzer targets over the readers of outside data with clang and
# runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
# QMFX_FUZZ_BUILD names the build folder, QMFX_FUZZ_BUILD_TYPE its build type
# (RelWithDebInfo; Debug compiles faster and fuzzes slower, see fuzz/CMakeLists.txt).
# Targets: zipkit xml container image qmf (default: all of them, in that order).
# Each target starts from valid seeds (written by the target itself, plus a few
# made here) and keeps its corpus in the build folder. Each runs twice: with
# failed assertions going on, then throwing them (QMFX_FUZZ_THROW), so that
# an assertion reached from the input is found as a crash. Findings (crashes,
# leaks, undefined behaviour, allocations over the limit, timeouts) land in the
# build folder's artifacts-<target>/ and make the script fail; the other
# targets still run.
set -euo pipefail
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(zipkit xml container image qmf)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QMFX_FUZZ_BUILD:-$root/build-fuzz-all}"
build_type="${QMFX_FUZZ_BUILD_TYPE:-RelWithDebInfo}"

for t in "${targets[@]}"; do
  case "$t" in zipkit|xml|container|image|qmf) ;; *) echo "unknown target: $t" >&2; exit 2 ;; esac
done

"$root/scripts/fuzz-deps.sh" zlib1g-dev libbz2-dev libssl-dev libtinyxml-dev libjpeg62-turbo-dev libpng-dev

# Extra seeds of the XML target, beside those it writes itself.
xml_seeds() {
  local dir="$1"
  printf '\xef\xbb\xbf<?xml version="1.0" encoding="UTF-8"?>\n<QMF xmlns="http://www.zek.com/QMFx"><FileInfo><ExportDate>2024-03-07</ExportDate></FileInfo><Cases/><Databases><Database ID="1" Name="M" Folder="Database001"/></Databases></QMF>' > "$dir/main.xml"
  printf '<r a="1" b=\x27two\x27><!-- note --><![CDATA[<raw> & text]]>&#x41;&#66;&amp;<c/>\n  <d>  </d></r>' > "$dir/nodes.xml"
  printf '<?xml version="1.0" encoding="ISO-8859-1"?><r n="\xe4">\xe4\xf6</r>' > "$dir/latin1.xml"
  { for _ in $(seq 255); do printf '<a>'; done; for _ in $(seq 255); do printf '</a>'; done; } > "$dir/deep.xml"
}

# Extra seeds of the image target: JPEG forms of an independent encoder (the
# first byte picks the decoder road, see fuzz/image).
image_seeds() {
  local dir="$1"
  command -v cjpeg >/dev/null || return 0
  local ppm; ppm="$(mktemp)"
  { printf 'P6\n13 7\n255\n'; for i in $(seq 0 90); do printf "\\$(printf %03o $((i * 2 % 256)))\\$(printf %03o $((255 - i)))\\100"; done; } > "$ppm"
  local name opts
  for name in progressive grayscale restart arithmetic subsampled optimized; do
    case "$name" in
      progressive) opts="-progressive" ;; grayscale) opts="-grayscale" ;; restart) opts="-restart 1B" ;;
      arithmetic) opts="-arithmetic" ;; subsampled) opts="-sample 2x2" ;; optimized) opts="-optimize -quality 20" ;;
    esac
    # shellcheck disable=SC2086
    if cjpeg $opts "$ppm" > "$dir/tmp.jpeg" 2>/dev/null; then
      { printf '\0'; cat "$dir/tmp.jpeg"; } > "$dir/cjpeg-$name"
      { printf '\3'; cat "$dir/tmp.jpeg"; } > "$dir/cjpeg-entry-$name"
    fi
  done
  rm -f "$ppm" "$dir/tmp.jpeg"
}

status=0
run_target() {
  local t="$1" exe="$2" max_len="$3"; shift 3
  local seeds="$build/seeds-$t" corpus="$build/corpus-$t" artifacts="$build/artifacts-$t"
  rm -rf "$seeds"; mkdir -p "$seeds" "$corpus" "$artifacts"
  QMFX_FUZZ_WRITE_SEEDS="$seeds" "$build/$exe"
  [ "$t" = xml ] && xml_seeds "$seeds"
  [ "$t" = image ] && image_seeds "$seeds"
  # Twice: with failed assertions going on, then throwing, so that an
  # assertion the input reaches is found as a crash.
  local throw
  for throw in "" 1; do
    echo "== $t (failed assertions $([ -n "$throw" ] && echo throw || echo go on)): $seconds s"
    # Flags given to run_target come last and win.
    if ! QMFX_FUZZ_THROW="$throw" "$build/$exe" "$corpus" "$seeds" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -artifact_prefix="$artifacts/${throw:+throw-}" -print_final_stats=1 "$@"; then
      echo "!! $t: finding in $artifacts" >&2
      status=1
    fi
  done
}

# The whole fuzz project: every layer compiles there source by source, outside
# unity batches, so a source that does not include what it uses fails here.
if printf '%s\n' "${targets[@]}" | grep -qv '^zipkit$'; then
  CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
  cmake --build "$build" -j"$(nproc)"
fi
for t in "${targets[@]}"; do
  case "$t" in
    zipkit)
      ZIPKIT_FUZZ_BUILD="$build/zipkit" ZIPKIT_FUZZ_BUILD_TYPE="$build_type" "$root/scripts/fuzz-zipkit.sh" "$seconds" || { echo "!! zipkit: finding" >&2; status=1; } ;;
    xml)
      run_target xml fuzz_xml_document 16384 -dict="$root/fuzz/xml/xml.dict" ;;
    container)
      run_target container fuzz_container_entries 65536 ;;
    image)
      # A JPEG may declare up to QMJpegMaxPixels pixels (about 400 MB of RGB),
      # and a short one is decoded whole (libjpeg pads what is missing): under
      # the sanitizers that takes several seconds.
      run_target image fuzz_image_readers 65536 -malloc_limit_mb=512 -timeout=60 ;;
    qmf)
      run_target qmf fuzz_qmf_parser 65536 ;;
  esac
done
exit $status
