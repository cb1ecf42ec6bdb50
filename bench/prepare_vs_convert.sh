#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 4000 x 3000 photo-like JPEG to a 200-stitch pattern in 4 colours: purlgate-cli prepare against
# ImageMagick's `convert IN -resize 200x -colors 4 OUT.png` on one thread, on the same machine in the same
# run. Prints the median CPU time (user + system) of each over the rounds, and the peak memory of both next to
# the decoded picture's size and the idle tool's.
#
#   prepare_vs_convert.sh PURLGATE-CLI FOLDER [ROUNDS]
set -euo pipefail

cli=${1:?usage: prepare_vs_convert.sh PURLGATE-CLI FOLDER [ROUNDS]}
out=${2:?usage: prepare_vs_convert.sh PURLGATE-CLI FOLDER [ROUNDS]}
rounds=${3:-5}
mkdir -p "$out"
# vipsthumbnail takes a relative output name as relative to its input's folder: every path is made whole.
out=$(cd "$out" && pwd)
command -v convert >/dev/null || { echo "prepare_vs_convert.sh: ImageMagick's convert is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "prepare_vs_convert.sh: /usr/bin/time is needed" >&2; exit 1; }

photo=$out/photo-4000x3000.jpg
if [ ! -s "$photo" ]; then
  # Plasma: smooth colour fields with fine detail, the closest a generated picture comes to a photo.
  convert -size 4000x3000 -seed 7 plasma:fractal -quality 90 "$photo.part.jpg"
  mv "$photo.part.jpg" "$photo"
fi

# measure NAME COMMAND...: median CPU seconds and the largest peak memory (KiB) over the rounds.
measure() {
  local name=$1
  shift
  local times=() peak=0
  for _ in $(seq "$rounds"); do
    local line
    line=$(/usr/bin/time -f '%U %S %M' "$@" 2>&1 >/dev/null | tail -n 1)
    read -r user sys rss <<<"$line"
    times+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")
  printf '%-44s %8.3f s %10d KiB\n' "$name" "$median" "$peak"
}

echo "4000 x 3000 JPEG to 200 stitches, 4 colours (median of $rounds rounds, CPU time; peak memory)"
measure "ImageMagick convert -resize 200x -colors 4" \
  env MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 convert "$photo" -resize 200x -colors 4 "$out/convert-200.png"
measure "purlgate-cli prepare --width 200 --colours 4" \
  "$cli" prepare "$photo" "$out/prepare-200.png" --width 200 --colours 4
# A crop: only its columns are decoded, the rows above it skipped.
measure "purlgate-cli prepare --crop 1000,1000,800,600" \
  "$cli" prepare "$photo" "$out/prepare-crop.png" --width 383 --colours 4 --crop 1000,1000,800,600
# A progressive JPEG: libjpeg holds every coefficient of the picture (2 bytes a sample) before the first row,
# whatever the crop or the pattern's size.
progressive=$out/photo-4000x3000-progressive.jpg
[ -s "$progressive" ] || { convert "$photo" -interlace JPEG "$progressive.part.jpg" && mv "$progressive.part.jpg" "$progressive"; }
measure "purlgate-cli prepare, progressive JPEG" \
  "$cli" prepare "$progressive" "$out/prepare-progressive.png" --width 200 --colours 4
measure "purlgate-cli --version (the idle tool)" "$cli" --version
echo "decoded picture at full size: $((4000 * 3000 * 3 / 1024)) KiB"

# The rows stream through the scaler: memory stays flat as pictures grow. A 36-megapixel PNG to 200 stitches
# against libvips' thumbnailer on one thread (goal: at most its CPU and memory, and within 30 MB above the
# idle tool), and the 12-megapixel JPEG with a crop (goal: within 25 MB in all).
big=$out/photo-6000x6000.png
if [ ! -s "$big" ]; then
  convert -size 6000x6000 -seed 7 plasma:fractal -depth 8 "PNG24:$big.part" && mv "$big.part" "$big"
fi
echo
echo "6000 x 6000 PNG ($(($(stat -c %s "$big") / 1024)) KiB) to 200 stitches, and the 4000 x 3000 JPEG cropped"
if command -v vipsthumbnail >/dev/null; then
  measure "vipsthumbnail -s 200 (one thread)" \
    env VIPS_CONCURRENCY=1 vipsthumbnail "$big" -s 200 -o "$out/vips-200.png"
fi
measure "purlgate-cli prepare 36 MP PNG --width 200" "$cli" prepare "$big" "$out/prepare-big.png" --width 200
measure "purlgate-cli prepare JPEG --crop, 200 stitches" \
  "$cli" prepare "$photo" "$out/prepare-crop-200.png" --width 200 --crop 1000,1000,800,600
echo "(peak memory less the idle tool's is what the picture costs)"
