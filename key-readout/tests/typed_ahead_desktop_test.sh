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
form_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$form" ]]; }
xdotool windowactivate --sync "$form"
wait_for "Form1 to be active" form_active

boxes() { count_titled Vandrel; }
no_box() { [[ "$(boxes)" == 0 ]]; }
alive() { kill -0 "$program_pid" 2>/dev/null; }
gone() { ! xdotool getwindowname "$1" &>/dev/null || [[ "$(window_titled Vandrel)" != "$1" ]]; }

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
  wait_for "box $i to close" gone "$box"
done
# A further box would come from input the program still holds; there is
# nothing to poll for that, so give it a moment.
sleep 1
no_box || fail "a box more than the ${#word} characters typed"
alive || fail "the program ended"
echo "vandrel typed-ahead desktop test passed"
