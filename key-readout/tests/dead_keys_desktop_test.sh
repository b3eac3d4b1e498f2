#!/usr/bin/env bash
# Runs Vandrel on the desktop with the German keyboard and a stand-in for a
# screen reader on the AT-SPI bus, which holds every key for a moment before
# the program gets it: each dead key and the letter after it give one box
# naming the composed character, as without a screen reader. The letter's
# release ends the keystroke that opened the box: the program does not give
# it to the window again once the box has closed, so the stand-in never hears
# it from the program after the Return that closed the box.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

cleanup() {
  end_processes "${program_pid:-}" "${reader_pid:-}" "${launcher_pid:-}" "${bus_pid:-}"
  rm -f "${boxes:-}" "${heard_keys:-}"
}
trap cleanup EXIT

setxkbmap de
start_accessibility_bus
boxes=$(mktemp)
heard_keys=$(mktemp)
# Debian's own interpreter, which has the AT-SPI bindings.
/usr/bin/python3 "$(dirname "$0")/screen_reader_keys.py" "$boxes" "$heard_keys" &
reader_pid=$!
wait_for "the screen reader's stand-in" grep -q '^ready$' "$boxes"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$1"
wait_for "the window Form1" window_titled Form1
form=$(window_titled Form1)
form_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$form" ]]; }
xdotool windowactivate --sync "$form"
wait_for "Form1 to be active" form_active
no_box() { [[ "$(count_titled Vandrel)" == 0 ]]; }
noted() { [[ $(grep -c . "$boxes") -ge $1 ]]; }
# The keys the stand-in heard after line N of what it heard.
heard_since() { tail -n +$(($1 + 1)) "$heard_keys"; }
# Ctrl alone types nothing; heard after the box has closed, it marks the end
# of what the window got meanwhile.
heard_ctrl_since() { grep -q '^released Control_L ' < <(heard_since "$1"); }
# given_again LETTER LINE: whether the stand-in heard, after line LINE, the
# program report LETTER let go later than the press of Return. The
# program's times are milliseconds modulo 2^32.
given_again() {
  heard_since "$2" | awk -v letter="$1" '
    $1 == "pressed" && $2 == "Return" && returned == "" { returned = $3 }
    $1 == "released" && $2 == letter { released[++n] = $3 }
    END {
      if (returned == "") exit 1
      for (i = 1; i <= n; i++) {
        if ((released[i] - returned + 4294967296) % 4294967296 < 2147483648) exit 0
      }
      exit 1
    }'
}

# Each dead key with its letter, and the character they compose.
keys=("dead_acute e" "dead_circumflex a" "dead_grave a" "dead_circumflex o")
composed=(é â à ô)
expected=(ready)
for round in 1 2; do
  for i in "${!keys[@]}"; do
    # shellcheck disable=SC2086 # A dead key and its letter, two words.
    xdotool key ${keys[i]}
    wait_for "a box after ${keys[i]} (round $round)" window_titled Vandrel
    expected+=("Taste ${composed[i]} Gedrückt")
    wait_for "the box's text after ${keys[i]} (round $round)" noted "${#expected[@]}"
    heard_before_return=$(grep -c . "$heard_keys" || true)
    xdotool key Return
    wait_for "the box of ${keys[i]} to close (round $round)" no_box
    wait_for "Form1 to be active again after ${keys[i]}" form_active
    xdotool key Control_L
    wait_for "the stand-in to hear Ctrl after the box of ${keys[i]}" \
      heard_ctrl_since "$heard_before_return"
    letter=${keys[i]: -1}
    if given_again "$letter" "$heard_before_return"; then
      fail "after the box of ${keys[i]} (round $round) the program gave $letter's release again"
    fi
  done
done
seen=$(cat "$boxes")
wanted=$(printf '%s\n' "${expected[@]}")
[[ "$seen" == "$wanted" ]] || fail "the boxes said
$seen
not
$wanted"
echo "vandrel dead-keys desktop test passed"
