#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the pictures that the peer comparison decodes into the folder $1 (made if missing). They are built
# here from one small tile, never kept in the repository. Pictures already there are kept.
#
# Three kinds of picture: a knitting chart as a paint program saves it (256 colours in cells of 7 x 5 pixels,
# repeated), photo-like pictures and knitting patterns at the size the console knits.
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

# Photo-like pictures: ImageMagick's plasma over a gradient with mild Gaussian noise, made with a fixed seed and
# one thread so that every run makes the same bytes. Almost no row repeats, runs of one colour are short and
# there are far more than 256 colours, as in a photograph; netpbm encodes them as a scanner's software would.
for tool in pnmtopng ppmtobmp ppmtopgm pnmdepth; do
  command -v $tool >/dev/null || { echo "make_inputs.sh: netpbm's $tool is needed" >&2; exit 1; }
done
photo() {  # photo SIZE: photo-SIZE.ppm
  local n=$1
  [ -s "photo-$n.ppm" ] && return 0
  convert -limit thread 1 -seed 21 -size "${n}x$n" gradient:navy-orange plasma:fractal -compose overlay \
    -composite -attenuate 0.3 +noise Gaussian -depth 8 "ppm:photo-$n.ppm.part" && mv "photo-$n.ppm.part" "photo-$n.ppm"
}
netpbm() {  # netpbm NAME COMMAND...: NAME from the command's output
  local name=$1
  shift
  [ -s "$name" ] && return 0
  "$@" >"$name.part" 2>/dev/null && mv "$name.part" "$name"
}
photo 4000
photo 2000
netpbm photo-4000.png pnmtopng photo-4000.ppm
netpbm photo-4000.bmp ppmtobmp photo-4000.ppm
netpbm photo-4000.pgm ppmtopgm photo-4000.ppm
netpbm photo-grey-4000.png pnmtopng photo-4000.pgm
netpbm photo-grey-4000.bmp ppmtobmp photo-4000.pgm
netpbm adam7-photo-2000.png pnmtopng -interlace photo-2000.ppm
# 216 colours at most: six levels of each primary.
netpbm photo-216-4000.ppm sh -c 'pnmdepth 5 photo-4000.ppm | pnmdepth 255'
netpbm photo-palette-4000.png pnmtopng photo-216-4000.ppm
netpbm photo-palette-4000.bmp ppmtobmp photo-216-4000.ppm

# Full-colour pictures without noise, 4000 x 3000: a smooth render (the plasma blurred, as a rendered or
# retouched picture is) and a plain gradient, both with far more than 256 colours, and the render interlaced.
if [ ! -s smooth-4000x3000.ppm ]; then
  convert -limit thread 1 -seed 7 -size 4000x3000 plasma:fractal -blur 0x6 -depth 8 ppm:smooth-4000x3000.ppm.part &&
    mv smooth-4000x3000.ppm.part smooth-4000x3000.ppm
fi
netpbm smooth-4000x3000.png pnmtopng smooth-4000x3000.ppm
netpbm adam7-smooth-4000x3000.png pnmtopng -interlace smooth-4000x3000.ppm
if [ ! -s gradient-4000x3000.png ]; then
  convert -size 4000x3000 gradient:navy-orange -define png:color-type=2 -define png:bit-depth=8 \
    PNG24:gradient-4000x3000.png.part && mv gradient-4000x3000.png.part gradient-4000x3000.png
fi
# A photograph too large for a pattern: 6000 x 6000 pixels, some 60 MB, refused from its header.
netpbm huge-6000.png sh -c 'pnmtile 6000 6000 photo-4000.ppm | pnmtopng'

# Knitting patterns at the size the console knits: 383 stitches, 2000 rows, a few colours in motifs of some
# dozen rows (a band of stars over peeries), as a knitter draws them.
if [ ! -s knit-383-plain.ppm ]; then
  awk 'BEGIN {
    w = 383; h = 2000; print "P3"; print w, h; print 255;
    split("250 250 245 40 60 120 200 30 40 240 200 60 90 150 70", rgb, " ");
    for (y = 0; y < h; y++) {
      band = int(y / 24) % 3; ry = y % 24; line = "";
      for (x = 0; x < w; x++) {
        rx = x % 24; dx = rx - 12; dy = ry - 12; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy;
        c = 0;
        if (band == 0 && dx + dy < 9 && (dx == dy || dx == 0 || dy == 0)) c = 1;
        else if (band == 1 && (dx + dy) % 6 == 0) c = 2 + int(y / 72) % 2;
        else if (band == 2 && ry > 8 && ry < 16 && (x + ry) % 4 == 0) c = 4;
        line = line sprintf("%d %d %d ", rgb[3 * c + 1], rgb[3 * c + 2], rgb[3 * c + 3]);
      }
      print line;
    }
  }' >knit-383-plain.ppm.part && mv knit-383-plain.ppm.part knit-383-plain.ppm
fi
netpbm knit-383.ppm sh -c 'ppmtoppm <knit-383-plain.ppm'
netpbm knit-383.png pnmtopng knit-383.ppm
netpbm knit-383-rgb.png pnmtopng -force knit-383.ppm
netpbm knit-383.bmp ppmtobmp knit-383.ppm
netpbm knit-383-24.bmp ppmtobmp -bpp 24 knit-383.ppm
rm -f ./*.part
ls -l
