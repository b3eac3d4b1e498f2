#!/usr/bin/env bash
# Runs Morlingo on the desktop with a private session bus and accessibility
# bus, and reads what a screen reader would announce through AT-SPI: every
# control of the window in reading order with its role and name and the
# texts of the text boxes, then the length readout and the input box with
# their texts, and the hit of a search as Text1's selection while the focus
# stays on "Suchen"; then edits of the input box's field and of the text
# boxes through EditableText keep every box's limits, and those refused ring
# the X server's bell, which BELL_WATCH counts.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"
# shellcheck source=../../tools/accessibility-lib.sh
source "$(dirname "$DESKTOP_LIB")/accessibility-lib.sh"

bells=$(mktemp -d)
export BELL_LOG=$bells/log
stop() {
  if [[ -n ${bell_pid:-} ]]; then kill "$bell_pid" 2>/dev/null || true; fi
  end_session
  rm -rf "$bells"
}
trap stop EXIT
"$BELL_WATCH" >"$BELL_LOG" &
bell_pid=$!
wait_for "the bell watch" grep -qx ready "$BELL_LOG"
start_program_on_bus "$1" "Text formatieren"
client window

# Shift+Tab from Text1 enters the amount field, which opens the readout.
xdotool key --clearmodifiers shift+Tab
wait_for "the length readout" window_titled "Länge auslesen"
client readout
xdotool windowactivate --sync "$(window_titled "Länge auslesen")"
xdotool key Return
wait_for "the readout to close" no_box "Länge auslesen"
wait_for "the window to be active again" form_active

# "Suchen" opens the input box; Escape cancels it.
xdotool mousemove --window "$form" $((24 + 32)) $((160 + 16)) click 1
wait_for "the input box" window_titled "Morlingo"
client input
client input_edits
xdotool windowactivate --sync "$(window_titled "Morlingo")"
xdotool key Escape
wait_for "the input box to close" no_box Morlingo

# A search for "Bier" selects it in Text1, which does not have the focus.
xdotool mousemove --window "$form" $((24 + 32)) $((160 + 16)) click 1
wait_for "the input box again" window_titled "Morlingo"
xdotool windowactivate --sync "$(window_titled "Morlingo")"
xdotool type Bier
xdotool key Return
wait_for "the input box to close after the search" no_box Morlingo
wait_for "the window to be active after the search" form_active
client hit
client edits

xdotool mousemove --window "$form" $((96 + 32)) $((160 + 16)) click 1
wait_for "the program to end after Ende" program_ended
status=0
wait "$program_pid" || status=$?
[[ "$status" == 0 ]] || fail "the program ended with status $status"
echo "morlingo accessibility test passed"
