#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
want=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      zlib1g-dev libjpeg62-turbo-dev libpng-dev libbz2-dev libtinyxml-dev libssl-dev
      python3-dev python3-pytest swig)
if [ "${1:-}" = "--test" ]; then
  want+=(libzip-dev p7zip-full unzip libxml2-utils libjpeg-turbo-progs mono-mcs mono-runtime
         zip libarchive-tools default-jdk-headless  # the packers users repack files with: zip, bsdtar, jar
         libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev libgles-dev libglu1-mesa-dev bzip2
         python3-scipy python3-numpy python3-skimage python3-pil pngcheck
         bindfs rsync  # two views of one folder that do not share a lock; a real rsync beside a writer
         chromium  # renders the property documentation in a real browser
         locales  # the German locale of the locale tests, generated below
         ccache)  # build speed only: the build uses it when present, never needs it
fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# The locale tests switch the process to a German locale (a decimal comma).
if [ "${1:-}" = "--test" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating the locale de_DE.UTF-8"
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
