#!/usr/bin/env bash
# Installs the build in $1 with prefix /usr into a fresh root $2, as a
# package build does, for the install tests to read.
set -euo pipefail

build_dir=$1
root=$2
rm -rf "$root"
mkdir -p "$root"
DESTDIR=$root cmake --install "$build_dir" --prefix /usr >/dev/null
echo "installed $build_dir into $root"
