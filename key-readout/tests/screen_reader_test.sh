#!/usr/bin/env bash
# Runs Vandrel under Orca and checks what Orca speaks: the window's title
# and the focused button at start; for each key typed, the box's title and
# text, once; after the box closes, the window and its focused button again.
# The keys: a letter, then on a German keyboard AltGr's "@" and "€" and
# letters composed after dead keys.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"
# shellcheck source=../../tools/accessibility-lib.sh
source "$(dirname "$DESKTOP_LIB")/accessibility-lib.sh"

trap end_session EXIT

# box_for CHARACTER KEY...: the box naming CHARACTER after typing the keys,
# closed with Return once Orca has read it.
box_for() {
  local character=$1
  shift
  xdotool "$@"
  expect_box_spoken "alert Vandrel." "Taste $character Gedrückt." "OK push button."
  close_box_with Return "the window after the box of $character" "Form1 frame." "Ende push button."
}

setxkbmap de
start_screen_reader
start_program "$1"
expect_spoken "the window and its focused button" "Form1 frame." "Ende push button."

box_for a key a
box_for @ keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
box_for € keydown ISO_Level3_Shift key e keyup ISO_Level3_Shift
box_for é key dead_acute e
box_for â key dead_circumflex a
box_for à key dead_grave a
box_for ô key dead_circumflex o

xdotool key space
expect_box_spoken "alert Vandrel." "Taste   Gedrückt." "OK push button."
xdotool key Return
wait_for "the program to end as Space presses Ende" program_ended
echo "vandrel screen reader test passed"
