#!/usr/bin/env bash
# Runs Morlingo on the desktop and sends focus keys in one burst with real X
# input: every entry into the amount field gets its readout, one at a time,
# and the focus lands where the keys say, also for keys that reach the window
# after its readout is shown but before the readout has the focus.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

readouts() { count_titled "Länge auslesen"; }
other_boxes() { count_titled Morlingo; }

start_and_activate() {
  start_program "$1"
  wait_for "the window Text formatieren" window_titled "Text formatieren"
  form=$(window_titled "Text formatieren")
  xdotool windowactivate --sync "$form"
  wait_for "the window to be active" form_active
}

# Sends keys in one burst while the program is held still, so that every key
# is typed before the first readout opens, however busy the machine: a key
# typed once a box is open belongs to the box.
burst() {
  kill -STOP "$program_pid"
  xdotool key --delay 0 "$@"
  kill -CONT "$program_pid"
}

# Closes the readout that is showing, after checking it stands alone.
close_readout() {
  local which=$1 box
  wait_for "readout $which" window_titled "Länge auslesen"
  [[ "$(readouts)" == 1 ]] || fail "$(readouts) readouts at once at readout $which"
  [[ "$(other_boxes)" == 0 ]] || fail "another box beside readout $which"
  box=$(window_titled "Länge auslesen")
  xdotool windowactivate --sync "$box"
  xdotool key Return
  wait_for "readout $which to close" box_closed "$box" "Länge auslesen"
}

# Space clicks the focused button; only "Ende" ends the program. A readout
# more than expected would come before the Space and take it.
expect_focus_on_ende() {
  local surplus=$1
  readout_seen=no
  xdotool key space
  wait_for "the program to end: the focus on Ende" ended_without_readout
  [[ $readout_seen == no ]] || fail "$surplus"
}
ended_without_readout() {
  [[ "$(readouts)" == 0 ]] || readout_seen=yes
  [[ $readout_seen == yes ]] || program_ended
}

# Eleven Tabs right after the start enter the amount field twice.
start_and_activate "$1"
trap 'kill "$program_pid" 2>/dev/null || true' EXIT
burst Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
close_readout 1
close_readout 2
xdotool key shift+Tab  # From the amount field back to "Ende".
expect_focus_on_ende "a third readout after eleven Tabs"

# Tabs typed while the readout is on its way, shown by the program but not
# yet given the focus by the window manager, which is held still meanwhile:
# the X server gives them to the window, before the box, and they count. The
# five Tabs from Text1 enter the amount field, the six after them enter it
# again.
start_and_activate "$1"
window_manager=$(xprop -root _OPENBOX_PID | awk '{print $3}')
[[ -n $window_manager ]] || fail "no window manager to hold still"
trap 'kill -CONT "$window_manager"; kill "$program_pid" 2>/dev/null || true' EXIT
readout_shown_by_program() { xdotool search --name '^Länge auslesen$'; }
kill -STOP "$window_manager"
xdotool key --delay 0 Tab Tab Tab Tab Tab
wait_for "the program to show the readout" readout_shown_by_program
xdotool key --delay 0 Tab Tab Tab Tab Tab Tab
kill -CONT "$window_manager"
close_readout 1
close_readout 2
xdotool key shift+Tab
expect_focus_on_ende "a third readout after eleven Tabs around a readout"

# Two Shift+Tabs from Text1: one readout, then the focus moves on to "Ende".
start_and_activate "$1"
burst shift+Tab shift+Tab
close_readout 1
expect_focus_on_ende "a second readout after two Shift+Tabs"
echo "morlingo typed-ahead desktop test passed"
