#!/usr/bin/env bash
# Runs Vandrel on the desktop and drives it with real X input: a typed key
# gives one box titled "Vandrel" that Return closes, keys typed at the window
# while the box is open give no other, Enter gives its box and leaves the
# program running, "E n d e " ends it, and so does a tapped Space after its
# box, since the keystroke presses the focused button. When the X server goes
# away the program ends with status 1, and without a display it says so.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

start_program "$1"
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

wait_for "the window Form1" window_titled Form1
form=$(window_titled Form1)
eval "$(xdotool getwindowgeometry --shell "$form")"
[[ "$WIDTH" == 312 && "$HEIGHT" == 213 ]] || fail "client area is ${WIDTH}x${HEIGHT}, not 312x213"
xdotool windowactivate --sync "$form"
wait_for "Form1 to be active" form_active

boxes() { count_titled Vandrel; }
# Once a box has closed: the window active again, or a box or the end that
# input the program still held brought.
settled() { form_active || ! no_box Vandrel || program_ended; }
box_or_end() { ! no_box Vandrel || program_ended; }

# The centre of Command1, from its client-area place 176,144 and size 121x49.
button_x=$((176 + 121 / 2))
button_y=$((144 + 49 / 2))

# Types KEY at the active window, expects exactly one box, closes it with
# Return and expects no box to follow it.
one_box_for() {
  local key=$1 box
  xdotool key --clearmodifiers "$key"
  wait_for "a box after $key" window_titled Vandrel
  [[ "$(boxes)" == 1 ]] || fail "$key opened $(boxes) boxes"
  [[ "$(xdotool getwindowname "$form")" == Form1 ]] || fail "the window's title changed"
  box=$(window_titled Vandrel)
  xdotool windowactivate --sync "$box"
  xdotool key Return
  wait_for "the box of $key to close" box_closed "$box" Vandrel
  wait_for "Form1 to be active again after $key" settled
  no_box Vandrel || fail "a second box appeared after $key"
  program_running || fail "the program ended after $key"
  # The next key is the sentinel: a box the program still held back would
  # come before the next key's box and take the key.
}

one_box_for a
one_box_for Return

# While a box is open, keys and a click sent to the window give nothing.
xdotool key --clearmodifiers shift+a
wait_for "a box after Shift+A" window_titled Vandrel
xdotool key --window "$form" b
xdotool mousemove --window "$form" "$button_x" "$button_y" click 1
[[ "$(boxes)" == 1 ]] || fail "input during the box gave $(boxes) boxes"
box=$(window_titled Vandrel)
xdotool windowactivate --sync "$box"
xdotool key Return
wait_for "the box of Shift+A to close" box_closed "$box" Vandrel
wait_for "Form1 to be active again" settled
no_box Vandrel || fail "input during the box gave a box after it"
program_running || fail "a click during the box ended the program"

# Watches for a box while waiting for the end.
ended_without_box() {
  no_box Vandrel || box_seen=yes
  program_ended
}
box_seen=no
xdotool mousemove --window "$form" "$button_x" "$button_y" click 1
wait_for "the program to end after E n d e" ended_without_box
[[ "$box_seen" == no ]] || fail "a box appeared on E n d e"
status=0
wait "$program_pid" || status=$?
[[ "$status" == 0 ]] || fail "the program ended with status $status"

# A tapped Space: its box opens on the press; once it is closed the keystroke
# goes on to the focused button, which clicks and ends the program. Tapped
# while the program is held up (stopped, as by a busy machine), the press and
# the release reach it together, before its box opens.
for held_up in no yes; do
  start_program "$1"
  wait_for "the window Form1 again" window_titled Form1
  form=$(window_titled Form1)
  xdotool windowactivate --sync "$form"
  wait_for "Form1 to be active" form_active
  [[ $held_up == yes ]] && kill -STOP "$program_pid"
  xdotool key --clearmodifiers space
  [[ $held_up == yes ]] && kill -CONT "$program_pid"
  wait_for "a box after Space (held up: $held_up)" window_titled Vandrel
  [[ "$(boxes)" == 1 ]] || fail "Space opened $(boxes) boxes"
  xdotool windowactivate --sync "$(window_titled Vandrel)"
  xdotool key Return
  wait_for "the program to end after Space (held up: $held_up)" program_ended
done

# A held Space: its box opens on the press, and the key repeats at the box
# while it is up. The button that the key presses clicks only once the key
# is let go, so Return, which closes the box with Space still down, leaves
# the program running: "a" typed next shows its box.
start_program "$1"
wait_for "the window Form1 for a held Space" window_titled Form1
form=$(window_titled Form1)
xdotool windowactivate --sync "$form"
wait_for "Form1 to be active for a held Space" form_active
xdotool keydown space
wait_for "a box after a held Space" window_titled Vandrel
box=$(window_titled Vandrel)
xdotool windowactivate --sync "$box"
# The key events at the box as another program sees them there: a release
# while the key is down is one of its repeats.
repeats=$(mktemp)
stdbuf -oL xev -id "$box" -event keyboard >"$repeats" &
xev_pid=$!
wait_for "Space to repeat at its box" grep -q '^KeyRelease' "$repeats"
kill "$xev_pid"
rm -f "$repeats"
xdotool key Return
wait_for "the box of the held Space to close" box_closed "$box" Vandrel
wait_for "Form1 to be active again with Space held" settled
xdotool key a
wait_for "a box after a, with Space held" box_or_end
program_running || fail "a held Space clicked E n d e before it was let go"
box=$(window_titled Vandrel)
xdotool windowactivate --sync "$box"
xdotool key Return
wait_for "the box of a to close" box_closed "$box" Vandrel
xdotool keyup space
wait_for "Form1 to be active again after a" settled
xdotool mousemove --window "$form" "$button_x" "$button_y" click 1
wait_for "the program to end after E n d e, once Space was let go" program_ended

check_server_loss "$1" "Form1"
check_no_display "$1" Vandrel
echo "vandrel desktop test passed"
