#!/usr/bin/env bash
# Installs the build with prefix /usr into a fresh temporary root and compares
# what it holds, by type and permissions, against the exact list a package
# must ship: nothing missing, nothing extra.
set -euo pipefail

build_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root cmake --install "$build_dir" --prefix /usr >/dev/null

# Type (f: regular file), octal permissions and path below the root.
expected="\
f 755 usr/bin/morlingo
f 755 usr/bin/quobbin
f 755 usr/bin/vandrel
f 644 usr/share/applications/de.formprograms.Morlingo.desktop
f 644 usr/share/applications/de.formprograms.Quobbin.desktop
f 644 usr/share/applications/de.formprograms.Vandrel.desktop
f 644 usr/share/icons/hicolor/128x128/apps/morlingo.png
f 644 usr/share/icons/hicolor/256x256/apps/morlingo.png
f 644 usr/share/icons/hicolor/32x32/apps/morlingo.png
f 644 usr/share/icons/hicolor/64x64/apps/morlingo.png
f 644 usr/share/metainfo/de.formprograms.Morlingo.metainfo.xml
f 644 usr/share/metainfo/de.formprograms.Quobbin.metainfo.xml
f 644 usr/share/metainfo/de.formprograms.Vandrel.metainfo.xml
f 644 usr/share/pixmaps/morlingo.ico"

actual=$(cd "$root" && find . -mindepth 1 ! -type d -printf '%y %m %P\n' | LC_ALL=C sort -k3)

if [[ "$actual" != "$expected" ]]; then
  echo "FAIL: the installed files differ from the expected list (< expected, > installed)" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "installed files match the expected list"
