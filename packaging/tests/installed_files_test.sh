#!/usr/bin/env bash
# Compares what the build installed with prefix /usr into $INSTALL_ROOT, by
# type and permissions, against the exact list it must install: nothing
# missing, nothing extra, and nothing of a distribution's own, which its
# package build adds itself.
set -euo pipefail

root=${INSTALL_ROOT:?INSTALL_ROOT must name the root the build was installed into}

# Type (f: regular file), octal permissions and path below the root.
expected="\
f 755 usr/bin/morlingo
f 755 usr/bin/quobbin
f 755 usr/bin/vandrel
f 644 usr/share/applications/de.formprograms.morlingo.desktop
f 644 usr/share/applications/de.formprograms.quobbin.desktop
f 644 usr/share/applications/de.formprograms.vandrel.desktop
f 644 usr/share/doc/form-programs/LICENSE
f 644 usr/share/icons/hicolor/128x128/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/128x128/apps/morlingo.png
f 644 usr/share/icons/hicolor/16x16/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/24x24/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/256x256/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/256x256/apps/morlingo.png
f 644 usr/share/icons/hicolor/32x32/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/32x32/apps/morlingo.png
f 644 usr/share/icons/hicolor/48x48/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/64x64/apps/de.formprograms.vandrel.png
f 644 usr/share/icons/hicolor/64x64/apps/morlingo.png
f 644 usr/share/man/man1/morlingo.1
f 644 usr/share/man/man1/quobbin.1
f 644 usr/share/man/man1/vandrel.1
f 644 usr/share/metainfo/de.formprograms.morlingo.metainfo.xml
f 644 usr/share/metainfo/de.formprograms.quobbin.metainfo.xml
f 644 usr/share/metainfo/de.formprograms.vandrel.metainfo.xml"

actual=$(cd "$root" && find . -mindepth 1 ! -type d -printf '%y %m %P\n' | LC_ALL=C sort -k3)

if [[ "$actual" != "$expected" ]]; then
  echo "FAIL: the installed files differ from the expected list (< expected, > installed)" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "installed files match the expected list"
