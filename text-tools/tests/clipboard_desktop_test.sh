#!/usr/bin/env bash
# Runs Morlingo on the desktop while a program that never answers owns the
# clipboard, and counts the requests it receives: a paste asks once, a
# context menu opens without asking. Then pastes a text that starts with
# U+FEFF from xclip, offered in each of the forms text comes in, and reads
# the box through AT-SPI: the U+FEFF stays. The program is given its display
# by -display alone, with no DISPLAY of its own, so that a paste reads the
# clipboard of the display the program runs on.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

requests=$(mktemp)
# Debian's own interpreter, which has the AT-SPI bindings.
client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

cleanup() {
  local pid
  for pid in ${program_pid:-} ${owner_pid:-} ${launcher_pid:-} ${bus_pid:-}; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -f "$requests"
}
trap cleanup EXIT

program=$1
on_display_argument() { exec env -u DISPLAY "$program" -display "$DISPLAY"; }
start_program_on_bus on_display_argument "Text formatieren"

"$SILENT_CLIPBOARD_OWNER" >"$requests" &
owner_pid=$!
owner_ready() { grep -q '^owner ' "$requests"; }
wait_for "the clipboard owner" owner_ready
owner_window=$(sed -n 's/^owner //p' "$requests")

asked() { grep -c '^request' "$requests" || true; }
asked_at_least() { (($(asked) >= $1)); }
changes_seen() { (($(grep -c '^property changed' "$requests") >= $1)); }
# Once the owner reports a change of its window's property, it has reported
# every request the program made before.
changes=0
owner_caught_up() {
  changes=$((changes + 1))
  xprop -id "$owner_window" -f CAUGHT_UP 32c -set CAUGHT_UP "$changes"
  wait_for "the clipboard owner to catch up" changes_seen "$changes"
}

# A context menu as the sentinel: it opens once the program has handled all
# input before it, a paste included, however long the paste waited.
context_menu_asks() {
  local x=$1 y=$2 count=$3 what=$4
  open_context_menu "$x" "$y"
  owner_caught_up
  (($(asked) == count)) || fail "$what asked the clipboard $(($(asked) - count)) times too often"
  close_context_menu
}

# Text1 (24,16 to 161,89 in the window) holds the focus. A request arrives as
# soon as the program asks; the toolkit waits 5 seconds for an answer before
# it asks again or gives up.
xdotool key --clearmodifiers ctrl+v
wait_for "Ctrl+V in Text1 to ask the clipboard" asked_at_least 1
context_menu_asks 80 40 1 "Ctrl+V in Text1, then Text1's context menu,"

# The amount field (216,32 to 281,57), entered by Shift+Tab with its readout.
xdotool key --clearmodifiers shift+Tab
wait_for "the length readout" window_titled "Länge auslesen"
xdotool windowactivate --sync "$(window_titled "Länge auslesen")"
xdotool key Return
wait_for "the window to be active again" form_active
context_menu_asks 250 44 1 "the amount field's context menu"
xdotool mousemove --window "$form" 250 44 click 2
wait_for "the middle button in the amount field to ask the clipboard" asked_at_least 2
context_menu_asks 250 44 2 "the middle button in the amount field"

kill "$owner_pid"
# A text with U+FEFF first, pasted over Text1's whole text; the frame of each
# form names it, so that each paste is told from the one before.
text1_holds() { [[ "$(client text "Text zum Durchsuchen")" == "$1" ]]; }
xdotool mousemove --window "$form" 80 40 click 1
for target in UTF8_STRING text/plain "text/plain;charset=utf-8"; do
  pasted=$'\ufeff'"BOM $target"
  printf '%s' "$pasted" | xclip -selection clipboard -t "$target" -i
  xdotool key --clearmodifiers ctrl+a ctrl+v
  wait_for "Text1 to hold the text pasted from $target, U+FEFF first" text1_holds "$pasted"
done

kill "$program_pid"
wait_for "the program to end" program_ended
echo "morlingo clipboard desktop test passed"
