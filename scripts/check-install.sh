#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package on this machine as a user would (apt install ./purlgate_*.deb), starts both
# programs from the installed files, removes the package again and checks that nothing is left behind.
# Needs root (or sudo). Usage: scripts/check-install.sh [PACKAGE.deb]   (default: make package first)
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

deb=${1:-}
if [ -z "$deb" ]; then
  make package
  deb=$(ls build/release/purlgate_*.deb | head -n1)
fi
deb=$(realpath "$deb")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if dpkg-query -W purlgate >/dev/null 2>&1; then
  echo "purlgate is installed already; remove it first" >&2
  exit 1
fi

echo "== apt install $deb"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; exit 1; }
dpkg -L purlgate | sort >"$work/files"

echo "== purlgate-cli --version"
(cd / && /usr/bin/purlgate-cli --version)
(cd / && /usr/bin/purlgate-cli info /usr/share/purlgate/examples/heart.pat)

echo "== purlgate --simulate under Xvfb"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.state
mkdir -p "$HOME"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  /usr/bin/purlgate --simulate & pid=$!
  sleep 4
  if ! kill -0 $pid 2>/dev/null; then wait $pid; echo "purlgate ended early (status $?)" >&2; exit 1; fi
  import -window root "'"$work"'/screen.png" 2>/dev/null || true
  kill $pid; wait $pid 2>/dev/null || true'
echo "purlgate ran; screenshot at $work/screen.png (removed at exit)"
mkdir -p build && cp "$work/screen.png" build/installed-purlgate.png 2>/dev/null || true

echo "== apt remove --purge purlgate"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove --purge -y -q purlgate >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; exit 1; }
left=0
while read -r f; do
  [ -d "$f" ] && [ ! -L "$f" ] && continue  # shared folders such as /usr/share/icons stay
  if [ -e "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done <"$work/files"
for d in /usr/share/purlgate /usr/share/doc/purlgate; do
  if [ -e "$d" ]; then echo "left behind: $d" >&2; left=1; fi
done
[ $left -eq 0 ] || exit 1
echo "installed, ran and removed without leftovers"
