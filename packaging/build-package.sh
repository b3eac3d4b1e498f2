#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage from a clean copy of the
# tree: the tracked files as they stand, modified ones included, copied into
# a fresh directory, so that nothing built or left beside them reaches the
# package. Leaves the .deb, its .buildinfo and .changes, and with --source
# the source package too, in OUTPUT_DIR. Further arguments go to
# dpkg-buildpackage; DEB_BUILD_OPTIONS is honoured as it always is.
# usage: build-package.sh [--source] OUTPUT_DIR [DPKG_BUILDPACKAGE_ARGUMENT...]
set -euo pipefail

source_package=no
if [[ ${1:-} == --source ]]; then
  source_package=yes
  shift
fi
output=$(realpath -m "${1:?usage: build-package.sh [--source] OUTPUT_DIR [ARGUMENT...]}")
shift
tree=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)

work=$output/package-build
trap 'rm -rf "$work"' EXIT
rm -rf "$work"
mkdir -p "$work/copy"
(cd "$tree" && git ls-files -z | tar --null --files-from=- --ignore-failed-read -cf -) |
  tar -x -C "$work/copy"

changelog=$work/copy/debian/changelog
name=$(dpkg-parsechangelog -l "$changelog" -S Source)
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
source=$work/$name-$upstream
mv "$work/copy" "$source"

built=()
if [[ $source_package == yes ]]; then
  tar -C "$work" --exclude="$name-$upstream/debian" --sort=name -cf - "$name-$upstream" |
    xz >"$work/${name}_$upstream.orig.tar.xz"
  (cd "$work" && dpkg-source --build "$name-$upstream" >/dev/null)
  built+=("$work/${name}_$upstream.orig.tar.xz" "$work/${name}_$version".{dsc,debian.tar.xz})
fi
(cd "$source" && dpkg-buildpackage -us -uc -b "$@")
built+=("$work"/*.deb "$work"/*.buildinfo "$work"/*.changes)
mkdir -p "$output"
mv -f "${built[@]}" "$output/"
echo "built ${built[*]##*/} into $output"
