#!/usr/bin/env bash
# Runs Vandrel on the desktop and types a word in one burst with real X
# input: every character gets its box, one box at a time, and none follows
# the last.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

start_program "$1"
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

wait_for "the window Form1" window_titled Form1
form=$(window_titled Form1)
xdotool windowactivate --sync "$form"
wait_for "Form1 to be active" form_active

boxes() { count_titled Vandrel; }

# The program is held still while the word is typed, so that every key is
# typed before the first box opens, however busy the machine: a key typed
# once a box is open belongs to the box.
word=Hallo
kill -STOP "$program_pid"
xdotool type --delay 0 "$word"
kill -CONT "$program_pid"
for ((i = 1; i <= ${#word}; i++)); do
  wait_for "box $i of ${#word}" window_titled Vandrel
  [[ "$(boxes)" == 1 ]] || fail "$(boxes) boxes at once at box $i"
  box=$(window_titled Vandrel)
  xdotool windowactivate --sync "$box"
  xdotool key Return
  wait_for "box $i to close" box_closed "$box" Vandrel
done
program_running || fail "the program ended"
# A click on "E n d e " (Command1, 176,144 and 121x49 in the window) ends the
# program; a further box, from input the program still held, would come
# before the click and hold it off.
ended_without_box() {
  no_box Vandrel || box_seen=yes
  [[ $box_seen == yes ]] || program_ended
}
box_seen=no
xdotool mousemove --window "$form" $((176 + 121 / 2)) $((144 + 49 / 2)) click 1
wait_for "the program to end after E n d e" ended_without_box
[[ $box_seen == no ]] || fail "a box more than the ${#word} characters typed"
echo "vandrel typed-ahead desktop test passed"
