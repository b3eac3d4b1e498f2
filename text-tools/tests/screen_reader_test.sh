#!/usr/bin/env bash
# Runs Morlingo under Orca and checks what Orca speaks: the window's title
# and the focused control at start; each control's name, role and text as
# Tab and Shift+Tab reach it; the length readout's title and text, once;
# the amount field again after the readout closes, its whole text; the
# input box; and the search hit as Text1's selection.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"
# shellcheck source=../../tools/accessibility-lib.sh
source "$(dirname "$DESKTOP_LIB")/accessibility-lib.sh"

trap end_session EXIT

READOUT_OF_8="die Länge von Label1.caption
wird ausgelesen sie ist 
 >  8 <  Buchstaben  lang. 
Übergabe in Label1 nach Return.
 Auf die neue Anzeige  achten !!"

start_screen_reader
start_program "$1"
expect_spoken "the window and its focused control" \
  "Text formatieren frame." "Text zum Durchsuchen text." \
  "Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."

# Each key only once Orca has said where the one before it led.
xdotool key Tab
expect_spoken "Text3" "Test mit Tab text."
xdotool key Tab
expect_spoken "Text2" "Hinweistext text." " Dies ist eine Textsuchmaschine."
xdotool key Tab
expect_spoken "Suchen" "Suchen push button."
xdotool key Tab
expect_spoken "Ende" "Ende push button."

# The amount field opens the readout as it takes the focus.
xdotool key Tab
expect_box_spoken "alert Länge auslesen." "$READOUT_OF_8" "OK push button."
close_box_with Return "the amount field after the readout" \
  "Text formatieren frame." "Liest nur Zahlen text." "12345 DM."

xdotool key shift+Tab
expect_spoken "Ende backwards" "Ende push button."
xdotool key shift+Tab
expect_spoken "Suchen backwards" "Suchen push button."

xdotool key space
# The input box's prompt is read once, as the field's name.
expect_spoken "the input box" "Morlingo dialog." "Geben Sie den Suchtext ein: text."
# Return once Orca has echoed the last letter: a key that Orca is too busy to
# take in time reaches the program without it.
xdotool type Bier
expect_spoken "the typed letters" "B " "i " "e " "r "
# Return is held, as close_box_with holds it, until Orca has said both.
xdotool keydown Return
# The hit is selected as soon as the input box has closed, while the window
# may not be active again yet: Orca tells either first.
after_box=$speech_mark
expect_spoken "the search hit" "Bier" "selected"
after_hit=$speech_mark
speech_mark=$after_box
expect_spoken "the window and Suchen after the input box" "Text formatieren frame." \
  "Suchen push button."
((speech_mark > after_hit)) || speech_mark=$after_hit
xdotool keyup Return

xdotool key Tab
expect_spoken "Ende at last" "Ende push button."
xdotool key space
wait_for "the program to end after Ende" program_ended
echo "morlingo screen reader test passed"
