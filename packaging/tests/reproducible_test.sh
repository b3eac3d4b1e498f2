#!/usr/bin/env bash
# Builds the package a second time from the same tree into AGAIN_DIR, a
# different path, under another time zone, umask and locale, and checks that
# the .deb is byte for byte the package $2 built before, every member of
# which carries the date of debian/changelog's latest entry, as
# SOURCE_DATE_EPOCH gives it to the build.
# usage: reproducible_test.sh AGAIN_DIR PACKAGE_FILE
set -euo pipefail

again_dir=$1
first=$2
here=$(dirname "$0")
second=$again_dir/$(basename "$first")
trap 'rm -rf "$again_dir"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The date every file and directory in the package must carry.
changelog=$(git -C "$here" rev-parse --show-toplevel)/debian/changelog
epoch=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
stamps=$(dpkg-deb --fsys-tarfile "$first" | tar -t --full-time -v | awk '{ print $4 "T" $5 }' | sort -u)
expected=$(date --utc --date="@$epoch" +%Y-%m-%dT%H:%M:%S)
[[ "$stamps" == "$expected" ]] ||
  fail "the package's files carry the dates $(tr '\n' ' ' <<<"$stamps"), not $expected from debian/changelog"

rm -rf "$again_dir"
mkdir -p "$again_dir"
(umask 0002 && TZ=Pacific/Kiritimati LC_ALL=C "$here/../build-package.sh" "$again_dir") \
  >"$again_dir/build.log" 2>&1 || { cat "$again_dir/build.log" >&2; fail "the second build failed"; exit 1; }

if ! cmp "$first" "$second"; then
  fail "two builds of the same tree differ"
  # What differs: the members' lists, then the files' contents.
  for package in "$first" "$second"; do
    mkdir -p "$package.tree"
    dpkg-deb --raw-extract "$package" "$package.tree"
  done
  diff <(dpkg-deb --fsys-tarfile "$first" | tar -t --full-time -v) \
    <(dpkg-deb --fsys-tarfile "$second" | tar -t --full-time -v) >&2 || true
  diff -r "$first.tree" "$second.tree" >&2 || true
  rm -rf "$first.tree"
fi

if ((failures > 0)); then
  exit 1
fi
echo "a second build gave the same $(basename "$first"), byte for byte, dated $expected"
