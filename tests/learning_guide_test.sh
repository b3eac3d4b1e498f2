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

mkdir "$work/tree"
# The tree as it stands, without its history and builds; the build this test
# belongs to comes along where it can be reused.
copy_tree() {
  local entry
  for entry in "$tree"/* "$tree"/.[!.]*; do
    case "$(basename "$entry")" in
      .git | build*) ;;
      *) cp -a "$entry" "$work/tree/" ;;
    esac
  done
}
copy_tree
if [[ $build == "$tree/build" ]] && unshare -m true 2>/dev/null; then
  cp -a "$build" "$work/tree/build"
  echo "following the guide with the suite's build, the copy mounted over $tree"
  # shellcheck disable=SC2016 # The inner shell expands them.
  unshare -m bash -c 'mount --bind "$1" "$2" && /usr/bin/python3 "$2/tests/learning_guide.py" "$2" "$3"' \
    guide "$work/tree" "$tree" "$work"
else
  echo "following the guide on a copy in $work/tree, built whole"
  /usr/bin/python3 "$here/learning_guide.py" "$work/tree" "$work"
fi
