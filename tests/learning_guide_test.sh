#!/usr/bin/env bash
# Follows docs/learning.md on a copy of the tree: learning_guide.py runs its
# commands, applies its changes and checks what it says the learner sees. The
# windows are read through AT-SPI, on a session bus of the test's own. $1 is
# the built Vandrel, which tells where the build is.
#
# The guide's commands build in build/. Where this test may make a mount
# namespace of its own (as root), the copy takes the suite's build along and
# is mounted over the tree for the guide's commands alone, so that their
# paths are the build's and the first command rebuilds nothing; elsewhere the
# copy is built whole, which takes minutes.
set -euo pipefail
# shellcheck source=../tools/desktop-lib.sh
source "$DESKTOP_LIB"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tree=$(cd "$here/.." && pwd)
build=$(cd "$(dirname "$1")/.." && pwd)
work=$(mktemp -d)
cleanup() {
  kill "${launcher_pid:-}" "${bus_pid:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The copy's build and tests are the plain ones, whatever the suite runs under.
unset QT_QPA_PLATFORM ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# The tree as it stands, without its history and builds; the build this test
# belongs to comes along where it can be reused.
# copy_into FROM TO SKIPPED...: copies what FROM holds, but for the names
# SKIPPED (patterns), into TO.
copy_into() {
  local from=$1 to=$2 entry name pattern
  shift 2
  mkdir -p "$to"
  for entry in "$from"/* "$from"/.[!.]*; do
    [[ -e $entry ]] || continue
    name=$(basename "$entry")
    for pattern in "$@"; do
      # shellcheck disable=SC2053 # A pattern, matched as one.
      [[ $name == $pattern ]] && continue 2
    done
    cp -a "$entry" "$to/"
  done
}
copy_into "$tree" "$work/tree" .git 'build*'
if [[ $build == "$tree/build" ]] && unshare -m true 2>/dev/null; then
  # Without what the package tests make and remove as they run.
  copy_into "$build" "$work/tree/build" package-test _CPack_Packages '*.deb' Testing
  echo "following the guide with the suite's build, the copy mounted over $tree"
  # shellcheck disable=SC2016 # The inner shell expands them.
  unshare -m bash -c 'mount --bind "$1" "$2" && /usr/bin/python3 "$2/tests/learning_guide.py" "$2" "$3"' \
    guide "$work/tree" "$tree" "$work"
else
  echo "following the guide on a copy in $work/tree, built whole"
  /usr/bin/python3 "$here/learning_guide.py" "$work/tree" "$work"
fi
