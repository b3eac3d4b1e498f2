#!/usr/bin/env bash
# Drags words with real X input from other programs onto Morlingo: from a
# second Morlingo and from a plain Qt text box onto the full Text3, which
# refuses them, so that each source keeps its word; then from the second
# Morlingo onto Text1, which takes it, so that the source moves it.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

# Debian's own interpreter, which has the AT-SPI bindings.
client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

plain_output=$(mktemp)
cleanup() {
  end_processes "${target_pid:-}" "${source_pid:-}" "${plain_pid:-}" "${launcher_pid:-}" "${bus_pid:-}"
  rm -f "$plain_output"
}
trap cleanup EXIT

start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
SENTENCE="Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."
# Text3's text as read, its last line break gone with the output's.
TEXT3=$'  Text \nFenster\n  zum \nTexten'

# The target at its stored place; the source moved to the screen's top left.
start_program "$1"
target_pid=$program_pid
wait_for "the first window Text formatieren" window_titled "Text formatieren"
target=$(window_titled "Text formatieren")
start_program "$1"
source_pid=$program_pid
two_windows() { [[ "$(count_titled "Text formatieren")" == 2 ]]; }
wait_for "the second window Text formatieren" two_windows
source=$(windows_titled "Text formatieren" | grep -vx "$target")
xdotool windowmove --sync "$source" 20 20
"$PLAIN_TEXT_BOX" "Wort bleibt hier" >"$plain_output" &
plain_pid=$!
wait_for "the window Quelle" window_titled "Quelle"
plain=$(window_titled "Quelle")

text_of() { PROGRAM_PID=$1 client text "$2"; }
holds() { [[ "$(text_of "$1" "$2")" == "$3" ]]; }
plain_holds() { [[ "$(tail -n1 "$plain_output")" == "$1" ]]; }
wait_for "the plain box's text" plain_holds "Wort bleibt hier"

# Whether a drag is under way: the source of one owns XdndSelection. The
# owner is cleared before each drag, so that each shows anew.
xdnd_owner() {
  /usr/bin/python3 -c '
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.restype = ctypes.c_ulong
display = ctypes.c_void_p(x.XOpenDisplay(None))
atom = ctypes.c_ulong(x.XInternAtom(display, b"XdndSelection", 0))
if sys.argv[1] == "clear":
    x.XSetSelectionOwner(display, atom, ctypes.c_ulong(0), ctypes.c_ulong(0))
    x.XSync(display, 0)
    sys.exit(0)
sys.exit(0 if x.XGetSelectionOwner(display, atom) else 1)
' "$1"
}

# The serial of the pointer's cursor, which tells one cursor from another:
# the source of a drag shows in its cursor what the window under the
# pointer last answered, move, copy or no drop.
cursor_serial() {
  /usr/bin/python3 -c '
import ctypes
class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong)]
x = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")
x.XOpenDisplay.restype = ctypes.c_void_p
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
display = ctypes.c_void_p(x.XOpenDisplay(None))
major, minor = ctypes.c_int(4), ctypes.c_int(0)
xfixes.XFixesQueryVersion(display, ctypes.byref(major), ctypes.byref(minor))
print(xfixes.XFixesGetCursorImage(display).contents.cursor_serial)
'
}
cursor_is_not() { [[ "$(cursor_serial)" != "$1" ]]; }

# drag SOURCE_WINDOW X Y TARGET_WINDOW X Y [refused]: selects the first word
# of the source window's focused box with its blank, by keys, drags it from
# X, Y of the source window onto X, Y of the target window and lets go
# there. A drop the target refuses waits, as a hand would, for the target's
# answer to show in the cursor before it lets go: a toolkit source takes
# the last answer it had for the drop's, and that is still its own box's
# move while a busy target has not answered yet.
drag() {
  local from=$1 from_x=$2 from_y=$3 to=$4 to_x=$5 to_y=$6 answer=${7:-} step before moving
  xdotool windowactivate --sync "$from"
  xdotool key --clearmodifiers ctrl+Home ctrl+shift+Right
  xdotool mousemove --sync --window "$from" "$from_x" "$from_y"
  xdnd_owner clear
  before=$(cursor_serial)
  xdotool mousedown 1
  for step in 4 8 12 16 20; do
    xdotool mousemove --sync --window "$from" $((from_x + step)) "$from_y"
  done
  wait_for "the drag to start" xdnd_owner owns
  wait_for "the drag's cursor" cursor_is_not "$before"
  moving=$(cursor_serial)
  for step in 0 2 4 6 8; do
    xdotool mousemove --sync --window "$to" $((to_x + step)) "$to_y"
  done
  if [[ $answer == refused ]]; then
    wait_for "the target's answer in the drag's cursor" cursor_is_not "$moving"
  fi
  xdotool mouseup 1
}

# Text3 (224, 120 to 273, 201 in the window) holds more than its MaxLength.
drag "$source" 32 22 "$target" 240 160 refused
# The source has let go of the drag once it takes a click again: one into
# its amount field opens the readout.
xdotool mousemove --window "$source" 250 44 click 1
wait_for "the source's length readout" window_titled "Länge auslesen"
xdotool windowactivate --sync "$(window_titled "Länge auslesen")"
xdotool key Return
no_readout() { [[ "$(count_titled "Länge auslesen")" == 0 ]]; }
wait_for "the readout to close" no_readout
holds "$source_pid" "Text zum Durchsuchen" "$SENTENCE" ||
  fail "the second Morlingo lost its word to Text3's refused drop: $(text_of "$source_pid" "Text zum Durchsuchen")"
holds "$target_pid" "Test mit Tab" "$TEXT3" || fail "Text3 took the word"

drag "$plain" 12 10 "$target" 240 160 refused
# The plain box has let go once it takes a typed key again.
xdotool key --clearmodifiers End x
plain_typed() { [[ "$(tail -n1 "$plain_output")" == *x ]]; }
wait_for "the plain box to take a key after the drag" plain_typed
[[ "$(tail -n1 "$plain_output")" == "Wort bleibt hierx" ]] ||
  fail "the plain box lost its word to Text3's refused drop: $(tail -n1 "$plain_output")"
holds "$target_pid" "Test mit Tab" "$TEXT3" || fail "Text3 took the plain box's word"

# Text1 (24, 16 to 161, 89) takes the word, which the source then gives up.
drag "$source" 32 22 "$target" 150 80
took_word() { [[ "$(text_of "$target_pid" "Text zum Durchsuchen")" == *"Was "*"Was "* ]]; }
wait_for "Text1 to take the dragged word" took_word
wait_for "the source to give up the moved word" holds "$source_pid" "Text zum Durchsuchen" "${SENTENCE#Was }"

kill "$target_pid" "$source_pid" "$plain_pid"
echo "morlingo drag desktop test passed"
