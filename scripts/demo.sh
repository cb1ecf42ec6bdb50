#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo: load the built-in sample and every example pattern, print their figures and draw their pictures.
set -uo pipefail
cli=${1:-build/release/purlgate-cli}
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/demo-out"
mkdir -p "$out"
# The demo keeps its settings to itself: a send stores the pattern and technique it was given, and the
# knitter's own stored pattern, technique and port must not change because a demo ran.
export XDG_CONFIG_HOME="$out/config"

echo "== Patterns (purlgate-cli info) =="
printf '%-28s %s\n' "(built-in sample)" "$("$cli" info "$here/resources/ReadMe.txt")"
"$cli" picture "$here/resources/ReadMe.txt" "$out/built-in-sample.bmp" >/dev/null 2>&1
for f in "$here"/examples/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  case "$name" in *.ksl|*.ksp|*.pal|*.e8k|README*) continue ;; esac
  if line=$("$cli" info "$f" 2>&1); then
    printf '%-28s %s\n' "$name" "$line"
    "$cli" picture "$f" "$out/${name}.bmp" >/dev/null 2>&1
  else
    printf '%-28s %s\n' "$name" "$line"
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
