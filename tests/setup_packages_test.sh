#!/usr/bin/env bash
# Runs tools/setup-packages against stand-ins for dpkg-query, id, apt-get and
# sudo, on a PATH that holds nothing else, and checks what it does for each
# kind of user: as root it runs apt-get itself, with sudo it asks through
# sudo, without either it installs nothing, names the missing packages and
# the command for root in one line, and fails; with nothing missing it does
# nothing at all. The README gives the number of packages it lists.
set -euo pipefail

setup=$(cd "$(dirname "$0")/../tools" && pwd)/setup-packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# make_path USER_ID WITH_SUDO MISSING...: a directory for PATH with the
# stand-ins; each records its call in $work/calls.
# shellcheck disable=SC2016 # The stand-ins expand their own arguments.
make_path() {
  local user_id=$1 with_sudo=$2 bin
  shift 2
  bin=$(mktemp -d "$work/bin.XXXX")
  ln -s "$(command -v bash)" "$bin/bash"
  ln -s "$(command -v seq)" "$bin/seq"
  printf '#!%s\n[[ $1 == -u ]] && echo %s\n' "$(command -v bash)" "$user_id" >"$bin/id"
  printf '#!%s\nfor missing in %s; do [[ ${!#} == "$missing" ]] && exit 1; done\nprintf "install ok installed"\n' \
    "$(command -v bash)" "$*" >"$bin/dpkg-query"
  printf '#!%s\necho "apt-get $*" >>%s/calls\n' "$(command -v bash)" "$work" >"$bin/apt-get"
  if [[ $with_sudo == yes ]]; then
    printf '#!%s\necho "sudo $1" >>%s/calls\n"$@"\n' "$(command -v bash)" "$work" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  echo "$bin"
}

# Each case: user id, sudo there, missing packages, expected status, the
# expected calls (one a line) and a text the output must hold.
check() {
  local user_id=$1 with_sudo=$2 missing=$3 expected_status=$4 expected_calls=$5 expected_text=$6
  local bin status=0 output
  # shellcheck disable=SC2086 # The missing packages are words.
  bin=$(make_path "$user_id" "$with_sudo" $missing)
  : >"$work/calls"
  output=$(env -i PATH="$bin" "$bin/bash" "$setup" 2>&1) || status=$?
  local what="user $user_id, sudo $with_sudo, missing '$missing'"
  [[ $status == "$expected_status" ]] || fail "$what: status $status, not $expected_status: $output"
  [[ "$(cat "$work/calls")" == "$expected_calls" ]] ||
    fail "$what: calls were '$(cat "$work/calls")', not '$expected_calls'"
  [[ $output == *"$expected_text"* ]] || fail "$what: the output '$output' lacks '$expected_text'"
}

install_call="install -y --no-install-recommends xclip weston"
check 0 no "xclip weston" 0 $'apt-get update\napt-get -o DPkg::Lock::Timeout=600 '"$install_call" \
  "Installing missing packages: xclip weston"
check 1000 yes "xclip weston" 0 \
  $'sudo apt-get\napt-get update\nsudo apt-get\napt-get -o DPkg::Lock::Timeout=600 '"$install_call" \
  "Installing missing packages: xclip weston"
check 1000 no "xclip weston" 1 "" \
  "Missing Debian packages: xclip weston; as root, install them with: apt-get install xclip weston"
check 1000 no "" 0 "" ""

# The README says how many packages the set-up lists.
listed=$(sed -n '/^packages=(/,/^)/p' "$setup" | sed '1d;$d' | wc -w)
readme=$(dirname "$setup")/../README.md
grep -q "the $listed that" "$readme" || fail "the README does not say that the set-up lists $listed packages"
echo "setup-packages test passed"
