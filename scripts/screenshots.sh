#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the desktop program's dialogs for the documentation: builds the screenshot tool and runs
# it under Xvfb (a virtual X server), writing PNG files into docs/screenshots/ (and the prepare dialog
# into resources/help/ for the help pages). The main dialog is also shown in Dutch, German, French and
# Italian (main-nl.png, main-de.png, main-fr.png, main-it.png); every dialog in those languages goes into a
# review folder when one is given.
#   scripts/screenshots.sh [build folder [review folder]]      (default build/release, no review folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
review=${2:-}
out=docs/screenshots

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPURLGATE_TESTS=OFF
fi
cmake --build "$build" --target purlgate_screenshots translations -j 2

# Settings and dialog positions of a scratch home, so that the user's own are neither read nor changed.
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
mkdir -p "$out" "$scratch/Patterns"
# The pattern is shown from a folder of the scratch home, not from wherever the source tree happens to be.
cp examples/snowflakes-8bit.bmp "$scratch/Patterns/"
shoot() {  # shoot LOCALE FOLDER
  rm -rf "$scratch/config" "$scratch/state"
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$1" \
    XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch" \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/purlgate_screenshots" "$2" "$scratch/Patterns/snowflakes-8bit.bmp"
}
shoot C.UTF-8 "$out"
for language in nl de fr it; do
  mkdir -p "$scratch/$language"
  shoot "${language}_$(echo "$language" | tr a-z A-Z).UTF-8" "$scratch/$language"
  cp "$scratch/$language/main-$language.png" "$out/"
  if [ -n "$review" ]; then mkdir -p "$review" && cp "$scratch/$language"/*.png "$review/"; fi
done
# The help pages show the prepare dialog beside them (they are installed without docs/).
cp "$out/prepare.png" resources/help/prepare.png
