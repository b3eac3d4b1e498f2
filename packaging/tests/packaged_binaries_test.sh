#!/usr/bin/env bash
# Unpacks the Debian package $1 and checks what lintian does not insist on:
# every program is a stripped, hardened PIE (stack protector, read-only
# relocations bound at start, fortified calls) that finds its libraries in
# the system's places alone, with no search path of its own, and the
# package, its changelog, its manual pages and its metainfo files all show
# the same version.
set -euo pipefail
# readelf's reports are read as they are written in the C locale.
export LC_ALL=C

package=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$package" "$root"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for program in morlingo vandrel quobbin; do
  binary=$root/usr/bin/$program
  [[ -x "$binary" ]] || { fail "$program is not in the package"; continue; }
  header=$(readelf --file-header "$binary")
  dynamic=$(readelf --dynamic "$binary")
  segments=$(readelf --program-headers "$binary")
  sections=$(readelf --section-headers --wide "$binary")
  symbols=$(readelf --dyn-syms --wide "$binary")
  grep -q 'Type: *DYN' <<<"$header" || fail "$program is not position-independent"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no read-only relocations"
  grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' <<<"$dynamic" || fail "$program does not bind at start"
  if grep -qE '\((RPATH|RUNPATH)\)' <<<"$dynamic"; then fail "$program carries a library search path"; fi
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  # Fortified calls: the C library's checking variants where a size is known.
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$program calls no fortified function"
  # Debian keeps the .note.* sections; it drops the plain .note, the
  # compiler's .comment, the symbol table and the debug information.
  for section in .symtab .comment .note; do
    if grep -qE "\] \\$section +[A-Z]" <<<"$sections"; then
      fail "$program keeps its $section section"
    fi
  done
  if grep -qF ' .debug_' <<<"$sections"; then fail "$program keeps debug information"; fi
done

version=$(dpkg-deb --field "$package" Version)
upstream=${version%-*}
zcat "$root/usr/share/doc/form-programs/changelog.Debian.gz" | head -n1 | grep -qF "($version)" ||
  fail "the changelog does not start with version $version"
for program in morlingo vandrel quobbin; do
  page=$root/usr/share/man/man1/$program.1.gz
  zcat "$page" | grep -q "^\.TH .*\"Formprogramme $upstream\"" ||
    fail "$program's manual page does not show version $upstream"
  grep -qF "<release version=\"$upstream\"" "$root/usr/share/metainfo/de.formprograms.$program.metainfo.xml" ||
    fail "$program's metainfo file does not name the release $upstream"
done

if ((failures > 0)); then
  exit 1
fi
echo "the programs are stripped and hardened; everything shows version $version"
