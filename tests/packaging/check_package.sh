#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from a build folder and checks its control fields, its file list and its
# desktop files. Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package check: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$work/purlgate_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") made: $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = purlgate ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
for dep in libqt6widgets6 libqt6gui6 libqt6core6 zlib1g libc6 libstdc++6 libcairo2 libwebp7 libtiff6 libheif1; do
  field Depends | grep -q "\b$dep\b" || fail "Depends lacks $dep: $(field Depends)"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "Maintainer or Description missing"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/purlgate /usr/bin/purlgate-cli \
  /usr/share/applications/com.hollowpine.Purlgate.desktop \
  /usr/share/metainfo/com.hollowpine.Purlgate.metainfo.xml \
  /usr/share/mime/packages/purlgate.xml \
  /usr/share/icons/hicolor/scalable/apps/com.hollowpine.Purlgate.svg \
  /usr/share/icons/hicolor/48x48/apps/com.hollowpine.Purlgate.png \
  /usr/share/icons/hicolor/256x256/apps/com.hollowpine.Purlgate.png \
  /usr/lib/udev/rules.d/70-purlgate-cables.rules \
  /usr/share/man/man1/purlgate.1.gz /usr/share/man/man1/purlgate-cli.1.gz \
  /usr/share/bash-completion/completions/purlgate-cli \
  /usr/share/doc/purlgate/copyright \
  /usr/share/purlgate/examples/heart.pat \
  /usr/share/purlgate/pictures/question.bmp /usr/share/purlgate/pictures/full.bmp \
  /usr/share/purlgate/pictures/knotwire1_3.bmp \
  /usr/share/purlgate/help/PurlgateEn.html /usr/share/purlgate/help/PurlgateNl.html \
  /usr/share/purlgate/help/PurlgateDe.html /usr/share/purlgate/help/PurlgateFr.html \
  /usr/share/purlgate/help/PurlgateIt.html \
  /usr/share/purlgate/translations/purlgate_nl.qm /usr/share/purlgate/translations/purlgate_de.qm \
  /usr/share/purlgate/translations/purlgate_fr.qm /usr/share/purlgate/translations/purlgate_it.qm; do
  grep -qx "$f" "$work/files" || fail "missing $f"
done
# Nothing outside /usr, nothing of the build or the tests.
if grep -v '^/usr/' "$work/files" | grep -v '^/$' | grep -q .; then fail "files outside /usr"; fi
if grep -Eq 'purlgate_tests|gtest|/include/|\.a$' "$work/files"; then fail "build or test files in the package"; fi

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
apps="$work/root/usr/share/applications"
desktop-file-validate "$apps/com.hollowpine.Purlgate.desktop" "$apps/com.hollowpine.Purlgate.Pictures.desktop"
# The visible entry claims only our own types; pictures go through the hidden entry, so Purlgate never
# becomes the default picture viewer.
grep '^MimeType=' "$apps/com.hollowpine.Purlgate.desktop" | grep -q 'image/' && fail "the main entry claims pictures"
grep -qx 'NoDisplay=true' "$apps/com.hollowpine.Purlgate.Pictures.desktop" || fail "the pictures entry is shown"
for lang in nl de; do
  grep -q "^Comment\[$lang\]=" "$apps/com.hollowpine.Purlgate.desktop" || fail "the entry has no $lang comment"
  grep -q "<summary xml:lang=\"$lang\">" "$work/root/usr/share/metainfo/com.hollowpine.Purlgate.metainfo.xml" ||
    fail "the metadata has no $lang summary"
done
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/com.hollowpine.Purlgate.metainfo.xml" >"$work/as.log" ||
  { cat "$work/as.log" >&2; fail "AppStream metadata invalid"; }
# The MIME types parse and give the pattern extensions their type.
mkdir -p "$work/mime/packages"
cp "$work/root/usr/share/mime/packages/purlgate.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2>"$work/mime.log" || { cat "$work/mime.log" >&2; fail "MIME types invalid"; }
grep -q 'application/x-purlgate-pattern:\*\.stc' "$work/mime/globs" || fail "*.stc not registered"
grep -q 'application/x-purlgate-library:\*\.ksl' "$work/mime/globs" || fail "*.ksl not registered"
# Beside the system's own types, our examples get our types by their first bytes, and the files of other
# programs that share an extension keep theirs.
cp /usr/share/mime/packages/freedesktop.org.xml "$work/mime/packages/"
update-mime-database "$work/mime"
src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir "$work/typed"
printf 'fun main() {}\n' >"$work/typed/Main.kt"
printf '\0\0\0\034\0\0\0\001\0\0\0\001\0\0\0\003GPATx\0' >"$work/typed/brush.pat"
typeof() {
  XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" gio info -a standard::content-type "$1" 2>/dev/null |
    sed -n 's/.*content-type: //p'
}
while read -r file want; do
  got=$(typeof "$file")
  [ "$got" = "$want" ] || fail "$(basename "$file") is $got, not $want"
done <<TYPES
$src/examples/heart.pat application/x-purlgate-pattern
$src/examples/diamond.stc application/x-purlgate-pattern
$src/examples/checks.stp application/x-purlgate-pattern
$src/examples/cable-cross.kt application/x-purlgate-technique
$src/examples/tubular-cast-on.a00 application/x-purlgate-technique
$src/examples/garden.ksl application/x-purlgate-library
$src/examples/snowflake.png image/png
$work/typed/Main.kt text/x-kotlin
$work/typed/brush.pat image/x-gimp-pat
TYPES
zcat "$work/root/usr/share/man/man1/purlgate-cli.1.gz" | grep -q '^\.SH' || fail "manual page not in roff"

# The manual page and --help tell of the same verbs and options.
cli="$build/purlgate-cli"
zcat "$work/root/usr/share/man/man1/purlgate-cli.1.gz" >"$work/cli.1"
verbs=$("$cli" --help | awk '/^Subcommands:/ {on = 1; next} on && NF {print $1}')
[ -n "$verbs" ] || fail "no verbs in purlgate-cli --help"
for verb in $verbs; do
  grep -qF -- "\fB$verb\fR" "$work/cli.1" || fail "the manual page lacks the verb $verb"
  for option in $("$cli" "$verb" --help | grep -o -- '--[a-z-]*' | sort -u); do
    [ "$option" = --help ] && continue
    grep -qF -- "\fB$option\fR" "$work/cli.1" || fail "the manual page lacks $verb $option"
  done
done
"$cli" --version | grep -qx "purlgate-cli $version" || fail "purlgate-cli --version: $("$cli" --version)"
echo "package check: $(basename "$deb") ok ($(wc -l <"$work/files") entries)"
