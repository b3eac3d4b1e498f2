#!/usr/bin/env bash
# Runs Morlingo on the desktop with a German keyboard and drives it with real
# X input that the text boxes must refuse, reading the boxes back through
# AT-SPI: a drag of Text1's sentence onto the full Text3 is refused and Text1
# keeps it; Alt and Super with a letter type nothing into a box, while AltGr
# still types its character.
set -euo pipefail
# shellcheck source=/dev/null
source "$DESKTOP_LIB"

# Debian's own interpreter, which has the AT-SPI bindings.
client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

cleanup() {
  local pid
  for pid in ${program_pid:-} ${launcher_pid:-} ${bus_pid:-}; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap cleanup EXIT

{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(
  dbus-daemon --session --fork --print-address=1 --print-pid=1)
[[ -n ${bus_pid:-} ]] || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher_pid=$!
accessibility_bus_up() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}
wait_for "the accessibility bus" accessibility_bus_up

setxkbmap de
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$1"
wait_for "the window Text formatieren" window_titled "Text formatieren"
form=$(window_titled "Text formatieren")
form_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$form" ]]; }
xdotool windowactivate --sync "$form"
wait_for "the window to be active" form_active

sentence="Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."
text3_start=$'  Text \nFenster\n  zum \nTexten'
text1_is() { [[ "$(client text "Text zum Durchsuchen")" == "$1" ]]; }
text3_is() { [[ "$(client text "Test mit Tab")" == "$1" ]]; }
txtdm_is() { [[ "$(client text "Liest nur Zahlen")" == "$1" ]]; }

# Text1 (24,16 to 161,89 in the window) has the focus: Ctrl+A selects its
# sentence, which is dragged onto Text3 (224,120 to 273,201), holding its 34
# characters with MaxLength 12.
xdotool key --clearmodifiers ctrl+a
xdotool mousemove --window "$form" 40 22 mousedown 1
for x in 60 100 150 200 240; do
  xdotool mousemove --window "$form" "$x" $((22 + (x - 40) * 140 / 200))
  sleep 0.1
done
xdotool mousemove --window "$form" 248 160
sleep 0.3
xdotool mouseup 1
sleep 0.5  # The drag ends; nothing changes to poll for.
text3_is "$text3_start" || fail "Text3 took the drop: $(client text "Test mit Tab")"
text1_is "$sentence" || fail "Text1 lost its text to a refused drop: $(client text "Text zum Durchsuchen")"

# Alt+s, Super+b and Alt+Shift+x type nothing into Text1; AltGr+q types "@".
xdotool mousemove --window "$form" 150 80 click 1
xdotool key --clearmodifiers ctrl+End alt+s super+b alt+shift+x
xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
wait_for "the @ in Text1" text1_is "$sentence@"

# In the amount field they type nothing either, and AltGr+q's "@" is no digit.
xdotool key --clearmodifiers shift+Tab
wait_for "the length readout" window_titled "Länge auslesen"
xdotool windowactivate --sync "$(window_titled "Länge auslesen")"
xdotool key Return
no_readout() { [[ "$(count_titled "Länge auslesen")" == 0 ]]; }
wait_for "the readout to close" no_readout
wait_for "the window to be active again" form_active
xdotool key --clearmodifiers End alt+a super+b alt+shift+x 5
xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
wait_for "the digit in TXTDM" txtdm_is "12345 DM5"
sleep 0.3  # A late letter would follow within moments, with nothing to poll.
txtdm_is "12345 DM5" || fail "TXTDM took a modified key: $(client text "Liest nur Zahlen")"

# Text3, entered by Tab and so wholly selected, is first emptied to 12
# characters; Alt and Super keys then add nothing to it.
xdotool key --clearmodifiers Tab Tab
xdotool type --delay 20 abcdefghijkl
wait_for "Text3 at 12 characters" text3_is "abcdefghijkl"
xdotool key --clearmodifiers alt+a super+b alt+shift+x
sleep 0.3  # Refused keys change nothing to poll for.
text3_is "abcdefghijkl" || fail "Text3 took a modified key: $(client text "Test mit Tab")"

kill "$program_pid"
wait_for "the program to end" program_ended
echo "morlingo input desktop test passed"
