#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo: load the built-in sample and every example pattern, print their figures and draw their pictures.
set -uo pipefail
cli=${1:-build/release/purlgate-cli}
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/demo-out"
mkdir -p "$out"
# The demo keeps its settings to itself: a send stores the pattern and technique it was given, and the
# knitter's own stored pattern, technique and port must not change because a demo ran; the console link's
# debug log stays beside them.
export XDG_CONFIG_HOME="$out/config" XDG_STATE_HOME="$out/state"

echo "== Patterns (purlgate-cli info) =="
# One row a file: its size in stitches and rows, its method (the most colours in one row; the console knits
# methods 0, 2, 3 and 4, and at most 383 stitches), whether it takes this one, and the picture written for it.
field() { sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p" <<<"$2" | tr -d '"'; }
row() {  # NAME INFO-LINE PICTURE
  local m w ok
  m=$(field method "$2")
  w=$(field stitches "$2")
  case "$m" in 0 | 2 | 3 | 4) ok=yes ;; *) ok="no (method $m)" ;; esac
  [ "${w:-0}" -gt 383 ] && ok="no (wider than 383)"
  printf '%-26s %8s %6s %6s  %-7s %-20s %s\n' "$1" "$w" "$(field rows "$2")" "$m" "$(field kind "$2")" "$ok" "$3"
}
printf '%-26s %8s %6s %6s  %-7s %-20s %s\n' File Stitches Rows Method Kind Knittable Picture
if line=$("$cli" info "$here/resources/ReadMe.txt" 2>&1) &&
  "$cli" picture "$here/resources/ReadMe.txt" "$out/built-in-sample.bmp" >/dev/null 2>&1; then
  row "(built-in sample)" "$line" "built-in-sample.bmp"
fi
for f in "$here"/examples/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  case "$name" in
    # A library and the palettes read beside their patterns are no patterns of their own.
    *.ksl) printf '%-26s %s\n' "$name" "a library of $("$cli" ksl "$f" 2>/dev/null | grep -c .) patterns (purlgate-cli ksl)"; continue ;;
    *.ksp) printf '%-26s %s\n' "$name" "the palette of ${name%.*}.ksw"; continue ;;
    *.pal) printf '%-26s %s\n' "$name" "the palette of ${name%.*}.cut"; continue ;;
    *.e8k|README*) continue ;;
  esac
  if line=$("$cli" info "$f" 2>&1); then
    "$cli" picture "$f" "$out/${name}.bmp" >/dev/null 2>&1
    row "$name" "$line" "${name}.bmp"
  else
    printf '%-26s %s\n' "$name" "$line"
  fi
done
echo
echo "Pictures written to $out"

gui="$(dirname "$cli")/purlgate"
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "$gui" ]; then
  echo
  echo "== The desktop program with the virtual console (purlgate --simulate) =="
  echo "OK in the configuration dialog, then Download and OK: the pattern goes to the virtual console."
  exec "$gui" --simulate "$here/examples/heart.pat"
fi

echo
echo "== Download to the virtual console (purlgate-cli send --simulate) =="
# At the console's real 9600 baud: about four seconds (--sim-speed 4 would run four times faster).
"$cli" send "$here/examples/snowflakes-8bit.bmp" --simulate --technique 300
