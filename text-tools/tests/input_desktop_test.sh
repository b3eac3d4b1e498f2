#!/usr/bin/env bash
# Runs Morlingo on the desktop with a German keyboard and drives it with real
# X input that the text boxes must refuse, reading the boxes back through
# AT-SPI: a drag of Text1's sentence onto the full Text3 is refused and Text1
# keeps it; Alt and Super with a letter type nothing into a box, while AltGr
# still types its character.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

# Debian's own interpreter, which has the AT-SPI bindings.
client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

cleanup() {
  end_processes "${program_pid:-}" "${launcher_pid:-}" "${bus_pid:-}"
}
trap cleanup EXIT

setxkbmap de
start_program_on_bus "$1" "Text formatieren"

sentence="Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."
text3_start=$'  Text \nFenster\n  zum \nTexten'
text1_is() { [[ "$(client text "Text zum Durchsuchen")" == "$1" ]]; }
text3_is() { [[ "$(client text "Test mit Tab")" == "$1" ]]; }
txtdm_is() { [[ "$(client text "Liest nur Zahlen")" == "$1" ]]; }

# Text1 (24,16 to 161,89 in the window) has the focus: Ctrl+A selects its
# sentence, which is dragged onto Text3 (224,120 to 273,201), holding its 34
# characters with MaxLength 12. The pointer moves at a hand's pace, which
# the gesture is made of: the toolkit starts the drag from the motion and
# asks the box under the pointer as it comes.
xdotool key --clearmodifiers ctrl+a
xdotool mousemove --window "$form" 40 22 mousedown 1
for x in 60 100 150 200 240; do
  xdotool mousemove --window "$form" "$x" $((22 + (x - 40) * 140 / 200))
  sleep 0.1
done
xdotool mousemove --window "$form" 248 160
sleep 0.3
xdotool mouseup 1

# Alt+s, Super+b and Alt+Shift+x type nothing into Text1; AltGr+q types "@".
# The "@" shows once the program has handled the drop before it too.
xdotool mousemove --window "$form" 150 80 click 1
xdotool key --clearmodifiers ctrl+End alt+s super+b alt+shift+x
xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
text1_ends_with_at() { [[ "$(client text "Text zum Durchsuchen")" == *@ ]]; }
wait_for "the @ in Text1" text1_ends_with_at
text3_is "$text3_start" || fail "Text3 took the drop: $(client text "Test mit Tab")"
text1_is "$sentence@" ||
  fail "Text1 lost its text to a refused drop or took a modified key: $(client text "Text zum Durchsuchen")"

# In the amount field they type nothing either, and AltGr+q's "@" is no digit.
xdotool key --clearmodifiers shift+Tab
wait_for "the length readout" window_titled "Länge auslesen"
xdotool windowactivate --sync "$(window_titled "Länge auslesen")"
xdotool key Return
wait_for "the readout to close" no_box "Länge auslesen"
wait_for "the window to be active again" form_active
# The digit 6 typed last shows once the program has handled the keys before.
xdotool key --clearmodifiers End alt+a super+b alt+shift+x 5
xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
xdotool key 6
txtdm_ends_with_6() { [[ "$(client text "Liest nur Zahlen")" == *6 ]]; }
wait_for "the digit 6 in TXTDM" txtdm_ends_with_6
txtdm_is "12345 DM56" || fail "TXTDM took a modified key: $(client text "Liest nur Zahlen")"

# Text3, entered by Tab and so wholly selected, is first emptied to 12
# characters; Alt and Super keys then add nothing to it.
xdotool key --clearmodifiers Tab Tab
xdotool type --delay 20 abcdefghijkl
wait_for "Text3 at 12 characters" text3_is "abcdefghijkl"
# A BackSpace after them shows once the program has handled them.
xdotool key --clearmodifiers alt+a super+b alt+shift+x BackSpace
text3_shortened() { [[ "$(client text "Test mit Tab")" != "abcdefghijkl" ]]; }
wait_for "the BackSpace in Text3" text3_shortened
text3_is "abcdefghijk" || fail "Text3 took a modified key: $(client text "Test mit Tab")"

kill "$program_pid"
wait_for "the program to end" program_ended
echo "morlingo input desktop test passed"
