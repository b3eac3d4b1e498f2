#!/usr/bin/env bash
# Watches the title the title ticker program gives the X server, with
# xprop -spy, from the click on "Werbung" until the line has run out and for
# four ticks after: every tick writes one title, the line less one more
# character, the empty title is written once and nothing in its place, and a
# click then brings the whole line back. It takes as long as the line does,
# 72 seconds.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

program=$1
greeting=" Hallo Leute"
blanks=$(printf '%50s' '')
line="    Meine neue Werbung$blanks"
work=$(mktemp -d)

cleanup() {
  end_processes "${spy_pid:-}" "${program_pid:-}"
  rm -rf "$work"
}
trap cleanup EXIT

# The values PROPERTY took, one a line, in the order the spy saw them.
values_of() {
  local property=$1
  # Character classes, not ranges: in some locales, Turkish among them, the
  # range A-Z leaves out the I of UTF8_STRING.
  sed -n "s/^$property([[:upper:][:digit:]_]*) = //p" "$work/spy" | sed 's/^"\(.*\)"$/\1/'
}
spy_saw() { values_of _NET_WM_NAME | grep -qxF -- "$1"; }
last_title_is() { [[ "$(values_of _NET_WM_NAME | tail -n1)" == "$1" ]]; }
empty_titles() { values_of _NET_WM_NAME | grep -c '^$' || true; }

click_werbung() {
  xdotool mousemove --window "$id" $((88 + 121 / 2)) $((136 + 25 / 2)) click 1
}

start_program "$program"
wait_for "a window titled '$greeting'" window_titled "$greeting"
id=$(window_titled "$greeting")
xprop -spy -id "$id" _NET_WM_NAME WM_NAME >"$work/spy" &
spy_pid=$!
wait_for "the spy to report the greeting" spy_saw "$greeting"

click_werbung
wait_for "the title to become the full advertising line" spy_saw "$line"
deadline=$((SECONDS + 72 + 30))
while [[ $(empty_titles) == 0 ]] && ((SECONDS < deadline)); do sleep 0.2; done
[[ $(empty_titles) != 0 ]] || fail "no empty title within 102 s of the click"
# Four more ticks, each of which sets the empty caption again.
sleep 4.5
click_werbung
wait_for "the full line again after the empty title" last_title_is "$line"
kill "$spy_pid"
wait "$spy_pid" 2>/dev/null || true
spy_pid=

{
  echo "$greeting"
  for ((n = 0; n <= 72; n++)); do echo "${line:n}"; done
  echo "$line"
} >"$work/expected"
for property in _NET_WM_NAME WM_NAME; do
  values_of "$property" >"$work/seen"
  diff -u "$work/expected" "$work/seen" >&2 ||
    fail "$property did not take the titles of the ticker one by one (- expected, + seen)"
done
echo "empty title desktop test passed"
