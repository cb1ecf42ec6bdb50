#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one list of Debian packages that building, testing, benchmarking and fuzzing need.
# Installs only what is missing, so running it again is cheap.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libisal-dev libgif-dev libspng-dev libjpeg62-turbo-dev libturbojpeg0-dev
  libwebp-dev libtiff-dev libheif-dev
  # the peers that `make bench` compares with, and the profiler
  libpng-dev libstb-dev linux-perf time libvips-tools
  # bench/colour_quality.py: Pillow's quantisers and the colour differences
  python3-pil python3-numpy
  qt6-base-dev
  # lrelease and lupdate for the translation catalogues, and Qt's own catalogues (qtbase_nl, qtbase_de)
  qt6-l10n-tools qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev
  imagemagick netpbm
  # pdftotext and pdfinfo read the charts that the tests write
  poppler-utils fonts-dejavu-core
  # cairo draws the chart's PDF files
  libcairo2-dev
  dpkg-dev scdoc desktop-file-utils appstream shared-mime-info libglib2.0-bin xvfb
  # localedef, for the tests that run under a Turkish locale
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
