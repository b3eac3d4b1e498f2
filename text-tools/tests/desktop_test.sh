#!/usr/bin/env bash
# Runs Morlingo on the desktop and drives it with real X input: the window
# opens at its stored place, entering the amount field shows one readout that
# Return closes and that does not come back when the window is activated
# again, typed letters there open nothing, a search without a hit says so,
# and "Ende" ends the program. SIGTERM, SIGINT and SIGHUP end it too, even
# while a box is open, with the conventional status; SIGINT and SIGHUP ignored
# by whoever started it stay ignored, and SIGQUIT keeps its default. When the
# X server goes away, or without a display, it ends with status 1.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

start_program "$1"
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

wait_for "the window Text formatieren" window_titled "Text formatieren"
form=$(window_titled "Text formatieren")
geometry=$(xwininfo -id "$form")
grep -q "Absolute upper-left X:  545" <<<"$geometry" || fail "window not at x 545: $geometry"
grep -q "Absolute upper-left Y:  461" <<<"$geometry" || fail "window not at y 461: $geometry"
grep -q "Width: 312" <<<"$geometry" || fail "client area not 312 wide"
grep -q "Height: 213" <<<"$geometry" || fail "client area not 213 high"

xdotool windowactivate --sync "$form"
wait_for "the window to be active" form_active

readouts() { count_titled "Länge auslesen"; }

# Shift+Tab from Text1 into the amount field is the sentinel: its readout
# opens once the pastes are done, and Return and Tab go back to Text1.
readout_after_input() {
  xdotool key --clearmodifiers shift+Tab
  wait_for "the length readout" window_titled "Länge auslesen"
  [[ "$(readouts)" == 1 ]] || fail "$(readouts) readouts opened"
  xdotool windowactivate --sync "$(window_titled "Länge auslesen")"
  xdotool key Return
  wait_for "the readout to close" no_box "Länge auslesen"
  wait_for "the window to be active again" form_active
}

# Ctrl+V with an empty clipboard, then with a clipboard holding only an image
# (a 1x1 PNG offered by xclip), in the multi-line boxes Text1, Text3 and
# Text2: nothing crashes (Qt's multi-line box used to on an empty clipboard).
# In the single-line TXTDM, Ctrl+V is a typed control code that the digit
# filter cancels.
paste_into_boxes() {
  xdotool key --clearmodifiers ctrl+v          # Text1
  xdotool key --clearmodifiers Tab ctrl+v      # Text3
  xdotool key --clearmodifiers Tab ctrl+v      # Text2
  xdotool key --clearmodifiers shift+Tab shift+Tab
}
paste_into_boxes
readout_after_input
xdotool key --clearmodifiers Tab
program_running || fail "Ctrl+V with an empty clipboard ended the program"
image=$(mktemp --suffix .png)
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\b\2\0\0\0\x90wS\xde\0\0\0\fIDATx\x9cc\xf8\xcf\xc0\0\0\3\1\1\0\xc9\xfe\x92\xef\0\0\0\0IEND\xaeB`\x82' >"$image"
xclip -quiet -selection clipboard -t image/png -i "$image" &>/dev/null &
clipboard_owner=$!
paste_into_boxes
# Shift+Tab from Text1 enters the amount field, with one readout.
readout_after_input
program_running || fail "Ctrl+V with an image on the clipboard ended the program"
kill "$clipboard_owner" 2>/dev/null || true
rm -f "$image"

# The window manager gives the window back its activation and the field a
# focus-in, which must not open the readout again; letters typed into the
# amount field are refused and open no box either.
xdotool type --delay 20 abc

# "Suchen" asks for a search text; an absent word gives the message. Its
# input box shows once the program has handled all input before the click,
# and a readout opened meanwhile would come first and hold the click off.
xdotool mousemove --window "$form" $((24 + 32)) $((160 + 16)) click 1
input_box_or_readout() { window_titled "Morlingo" || window_titled "Länge auslesen"; }
wait_for "the input box" input_box_or_readout
no_box "Länge auslesen" || fail "a readout opened again after it was closed, or on letters typed"
input_box=$(window_titled "Morlingo")
xdotool windowactivate --sync "$input_box"
xdotool type --delay 20 Wein
xdotool key Return
# The input box closes and the message box, also titled Morlingo, opens.
message_box() {
  local id
  id=$(window_titled "Morlingo") && [[ "$id" != "$input_box" ]] && echo "$id"
}
wait_for "the message box" message_box
xdotool windowactivate --sync "$(message_box)"
xdotool key Return
wait_for "the message box to close" no_box Morlingo

# "Ende" ends the program.
xdotool mousemove --window "$form" $((96 + 32)) $((160 + 16)) click 1
wait_for "the program to end after Ende" program_ended
status=0
wait "$program_pid" || status=$?
[[ "$status" == 0 ]] || fail "the program ended with status $status"

# A background job of a script starts with SIGINT and SIGQUIT ignored; these
# runs start as from a terminal, with every signal at its default. The
# program must end by itself, with the conventional status, not be killed.
# Each run has a locale of its own, the POSIX locale of a new login among
# them: the readout's title, with its umlaut, reaches other programs whole
# under each.
for run in "TERM POSIX" "INT C.UTF-8" "HUP C"; do
  read -r signal locale <<<"$run"
  start_program_telling_end env --default-signal LC_ALL="$locale" "$1"
  wait_for "the window before SIG$signal" window_titled "Text formatieren"
  form=$(window_titled "Text formatieren")
  xdotool windowactivate --sync "$form"
  wait_for "the window to be active before SIG$signal" form_active
  xdotool key --clearmodifiers shift+Tab
  wait_for "the readout before SIG$signal" window_titled "Länge auslesen"
  kill "-$signal" "$program_pid"
  wait_for "the program to end on SIG$signal" program_ended
  ended=$(how_program_ended)
  expected="exit $((128 + $(kill -l "$signal")))"
  [[ "$ended" == "$expected" ]] || fail "SIG$signal: the program's end was '$ended', not '$expected'"
done

# As under nohup or in the background: SIGINT and SIGHUP ignored at the start
# stay ignored, and SIGTERM still ends the program.
start_program_telling_end env --default-signal --ignore-signal=INT,HUP "$1"
wait_for "the window with SIGINT and SIGHUP ignored" window_titled "Text formatieren"
# A signal the program took would end it first, with its own status.
kill -INT "$program_pid"
kill -HUP "$program_pid"
kill -TERM "$program_pid"
wait_for "the program to end on SIGTERM after the ignored signals" program_ended
ended=$(how_program_ended)
[[ "$ended" == "exit 143" ]] ||
  fail "an ignored SIGINT or SIGHUP, or SIGTERM after them: the end was '$ended', not 'exit 143'"

# SIGQUIT kills the program the default way (with no core file left here).
ulimit -c 0
start_program_telling_end env --default-signal "$1"
wait_for "the window before SIGQUIT" window_titled "Text formatieren"
kill -QUIT "$program_pid"
wait_for "the program to end on SIGQUIT" program_ended
ended=$(how_program_ended)
[[ "$ended" == "signal 3" ]] || fail "SIGQUIT: the program's end was '$ended', not 'signal 3'"

check_server_loss "$1" "Text formatieren"
check_no_display "$1" Morlingo
echo "morlingo desktop test passed"
