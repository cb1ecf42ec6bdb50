#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the desktop program's dialogs for the documentation: builds the screenshot tool and runs
# it under Xvfb (a virtual X server), writing PNG files into docs/screenshots/ (and the prepare dialog
# into resources/help/ for the help pages).
#   scripts/screenshots.sh [build folder]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPURLGATE_TESTS=OFF
fi
cmake --build "$build" --target purlgate_screenshots -j 2

# Settings and dialog positions of a scratch home, so that the user's own are neither read nor changed.
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
mkdir -p "$out" "$scratch/Patterns"
# The pattern is shown from a folder of the scratch home, not from wherever the source tree happens to be.
cp examples/snowflakes-8bit.bmp "$scratch/Patterns/"
XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch" \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/purlgate_screenshots" "$out" "$scratch/Patterns/snowflakes-8bit.bmp"
# The help pages show the prepare dialog beside them (they are installed without docs/).
cp "$out/prepare.png" resources/help/prepare.png
