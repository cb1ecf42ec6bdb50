#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one list of Debian packages that building, testing, benchmarking and fuzzing need, in groups:
#
#   scripts/install-deps.sh [build|test|bench|fuzz|all ...]
#
# build is what `make demo` and `make package` need; test adds the second compiler, the tools the tests run
# and Xvfb; bench adds the peers `make bench` compares with and the profiler; fuzz adds clang. With no
# argument, all of them. Installs only what is missing, so running it again is cheap.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config ccache
  zlib1g-dev libisal-dev libgif-dev libspng-dev libjpeg62-turbo-dev
  libwebp-dev libtiff-dev libheif-dev
  qt6-base-dev
  # lrelease and lupdate for the translation catalogues, and Qt's own catalogues (qtbase_nl, qtbase_de)
  qt6-l10n-tools qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev
  # cairo draws the chart's PDF files; the chart's text is set in DejaVu
  libcairo2-dev fonts-dejavu-core
  # the manual pages, and the Debian package
  scdoc dpkg-dev
)
test=(
  # the second compiler (make test-clang) and its sanitizer run-time
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev
  # the prepare tests make their JPEGs with TurboJPEG's compressor
  libturbojpeg0-dev
  imagemagick netpbm
  # pdftotext and pdfinfo read the charts that the tests write
  poppler-utils
  # the package check validates the desktop entry, AppStream data and MIME types
  desktop-file-utils appstream shared-mime-info libglib2.0-bin
  # the desktop program under a virtual X server
  xvfb
  # localedef, for the tests that run under a Turkish locale
  locales
)
bench=(
  libbenchmark-dev libturbojpeg0-dev
  # the peers that `make bench` compares with, and the profiler
  libpng-dev libstb-dev linux-perf time libvips-tools imagemagick
  # bench/colour_quality.py: Pillow's quantisers and the colour differences
  python3-pil python3-numpy
)
fuzz=(clang-14 libclang-rt-14-dev)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(all)
packages=()
for g in "${groups[@]}"; do
  case "$g" in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${build[@]}" "${test[@]}") ;;
    bench) packages+=("${build[@]}" "${bench[@]}") ;;
    fuzz) packages+=("${build[@]}" "${fuzz[@]}") ;;
    all) packages+=("${build[@]}" "${test[@]}" "${bench[@]}" "${fuzz[@]}") ;;
    *)
      echo "install-deps.sh: unknown group \"$g\" (build, test, bench, fuzz or all)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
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
