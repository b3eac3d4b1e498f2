#!/usr/bin/env bash
# Makes with mmdebstrap a fresh Debian root of this machine's release, from
# its own package sources, that holds no more than a minimal system with
# apt, and has in_clean_root.sh install the package $PACKAGE_FILE there and
# check it: every stored text seen whole by the check $1, and each program
# started onto this test's desktop. The root is made anew each time and
# removed afterwards. Run by on-desktop.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

export TEXTS_CHECK=$1 DESKTOP_LIB
export PACKAGE_FILE=${PACKAGE_FILE:?PACKAGE_FILE must name the package to install}

# shellcheck source=/dev/null # The machine's own release.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
# The machine's sources of Debian's own archive: others may need keys that
# the root has not got.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  if [[ -f $file ]] && grep -qE '^(deb|URIs:)[[:space:]].*/debian' "$file"; then sources+=("$file"); fi
done
((${#sources[@]} > 0)) || fail "this machine has no apt source of Debian to make the root from"

# As root the root is a plain chroot; any other user gets one in a user
# namespace of its own, which needs subordinate ids in /etc/subuid and
# /etc/subgid. A user who has none cannot make a root here at all.
user=$(id -un)
owner="^($user|$(id -u)):"
if [[ $(id -u) -ne 0 ]] && ! { grep -qE "$owner" /etc/subuid && grep -qE "$owner" /etc/subgid; } 2>/dev/null; then
  echo "SKIPPED: $user has no subordinate ids in /etc/subuid and /etc/subgid to make a" \
    "root in; as root: usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user"
  exit 77
fi
mmdebstrap --mode=auto --variant=apt --customize-hook="$(dirname "$0")/in_clean_root.sh" \
  "$suite" /dev/null "${sources[@]}" || fail "the root could not be made or a check in it failed"
echo "the package installs into a clean $suite root and its programs show every text whole there"
