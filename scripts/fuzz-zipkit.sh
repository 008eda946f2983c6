#!/usr/bin/env bash
# Builds the zip kit's libFuzzer target with clang and runs it for a bounded
# time. Usage: scripts/fuzz-zipkit.sh [seconds, default 60]
# Findings (crashes, leaks, allocations over the limit) land in the build
# folder's artifacts/ and make the script fail.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZIPKIT_FUZZ_BUILD:-$root/build-fuzz}"

"$root/scripts/fuzz-deps.sh" zlib1g-dev libbz2-dev libssl-dev

CC=clang CXX=clang++ cmake -S "$root/fuzz/zipkit" -B "$build" -DCMAKE_BUILD_TYPE="${ZIPKIT_FUZZ_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_zipkit_reader

# Seeds: archives of independent writers, so that the fuzzer starts from valid zips.
corpus="$build/corpus"
mkdir -p "$corpus" "$build/artifacts"
if [ -z "$(ls -A "$corpus")" ]; then
  seeds="$(mktemp -d)"
  trap 'rm -rf "$seeds"' EXIT
  printf 'node 1.5 -2.25\n%.0s' $(seq 200) > "$seeds/text.txt"
  printf 'tiny' > "$seeds/tiny.txt"
  if [ -x /usr/bin/python3 ]; then
    /usr/bin/python3 - "$corpus" "$seeds" <<'PY'
import sys, zipfile, os
out, src = sys.argv[1], sys.argv[2]
text = open(os.path.join(src, "text.txt"), "rb").read()
for name, method in (("stored", zipfile.ZIP_STORED), ("deflate", zipfile.ZIP_DEFLATED), ("bzip2", zipfile.ZIP_BZIP2)):
    with zipfile.ZipFile(os.path.join(out, name + ".zip"), "w", method) as z:
        z.writestr("Database001/Node/Node0001.txt", text)
        z.writestr("QMF.xml", b"<QMF/>")
        z.writestr("folder/", b"")
with zipfile.ZipFile(os.path.join(out, "zip64.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("big.txt", "w", force_zip64=True) as f:
        f.write(text)
PY
  fi
  if command -v 7z >/dev/null; then
    (cd "$seeds" && 7z a -tzip -mem=AES256 -ppassword "$corpus/aes.zip" text.txt tiny.txt >/dev/null)
    (cd "$seeds" && 7z a -tzip -mem=AES256 -mx=0 -ppassword "$corpus/aes-stored.zip" tiny.txt >/dev/null)
  fi
fi

"$build/fuzz_zipkit_reader" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=1024 -malloc_limit_mb=128 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1
