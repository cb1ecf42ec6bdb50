#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the pictures that the peer comparison decodes into the folder $1 (made if missing). They are built
# here from one small tile, never kept in the repository. Pictures already there are kept.
#
# The picture: a knitting chart as a paint program saves it, 256 colours in cells of 7 x 5 pixels, repeated.
set -euo pipefail

out=${1:?usage: make_inputs.sh FOLDER}
mkdir -p "$out"
cd "$out"

command -v convert >/dev/null || { echo "make_inputs.sh: ImageMagick's convert is needed" >&2; exit 1; }

# The tile: 16 x 16 cells of 7 x 5 pixels, one colour each (P3 text, written by awk to stay quick).
if [ ! -s tile.ppm ]; then
  awk 'BEGIN {
    w = 112; h = 80; print "P3"; print w, h; print 255;
    for (y = 0; y < h; y++) {
      line = "";
      for (x = 0; x < w; x++) {
        c = int(y / 5) * 16 + int(x / 7);
        line = line sprintf("%d %d %d ", (c * 37) % 256, (c * 91 + 40) % 256, (255 - c) % 256);
      }
      print line;
    }
  }' >tile.ppm.part && mv tile.ppm.part tile.ppm
fi

make() {  # make NAME SIZE FORMAT convert-options...
  local name=$1 size=$2 format=$3
  shift 3
  [ -s "$name" ] && return 0
  convert -size "$size" tile:PPM:tile.ppm "$@" "$format:$name.part" && mv "$name.part" "$name"
}

# The PNG kinds, as 8-bit samples with the default compression.
for n in 500 1000 2000 4000; do
  make "rgb-$n.png" "${n}x$n" PNG24 -define png:color-type=2 -define png:bit-depth=8
done
make palette-4000.png 4000x4000 PNG8 -define png:color-type=3 -define png:bit-depth=8
make grey-4000.png 4000x4000 PNG -colorspace gray -define png:color-type=0 -define png:bit-depth=8
make adam7-2000.png 2000x2000 PNG24 -interlace PNG -define png:color-type=2 -define png:bit-depth=8
# Bitmaps and Netpbm files of the same picture.
for n in 500 1000 2000 4000; do
  make "rgb-$n.bmp" "${n}x$n" BMP3 -type TrueColor -compress none
done
make palette-4000.bmp 4000x4000 BMP3 -type Palette -compress none
make grey-4000.bmp 4000x4000 BMP3 -colorspace gray -type Palette -compress none
make rgb-4000.ppm 4000x4000 PPM -depth 8
make grey-4000.pgm 4000x4000 PGM -colorspace gray -depth 8
rm -f ./*.part
ls -l
