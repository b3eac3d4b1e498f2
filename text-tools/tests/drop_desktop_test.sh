#!/usr/bin/env bash
# Drops a text that starts with U+FEFF onto Morlingo from another program,
# which offers it in one form alone, once in each of the forms text comes
# in, onto Text1 and onto the amount field, and reads the boxes through
# AT-SPI: each holds the text as it was offered, U+FEFF first.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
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

start_program_on_bus "$1" "Text formatieren"
# drop FORM TEXT X Y: drags TEXT, offered as FORM alone, to X, Y of the
# window and drops it there; the source reports whether the drop was taken
# and how often it was asked for the text: once for the whole drag, however
# often it moves.
drop() {
  local answer asked
  answer=$("$ONE_FORM_DRAG_SOURCE" "$1" "$2" "$form" "$3" "$4") ||
    fail "the drag source found no drop target or no answer"
  [[ "$answer" == *"finished accepted" ]] || fail "the drop of $1 was not taken: $answer"
  asked=$(grep -c "^asked for the text" <<<"$answer" || true)
  ((asked == 1)) || fail "the drag of $1 was asked for its text $asked times"
}

# Text1 (24, 16 to 161, 89 in the window), emptied each time, so that it
# holds what was dropped alone; the amount field (216, 32 to 281, 57) takes
# each drop where it lands, among what it holds.
holds() { [[ "$(client text "$1")" == "$2" ]]; }
contains() { [[ "$(client text "$1")" == *"$2"* ]]; }
for offered in UTF8_STRING text/plain "text/plain;charset=utf-8"; do
  dropped=$'\ufeff'"BOM $offered"
  xdotool key --clearmodifiers ctrl+a Delete
  wait_for "Text1 to be empty" holds "Text zum Durchsuchen" ""
  drop "$offered" "$dropped" 80 40
  wait_for "Text1 to hold the text dropped as $offered, U+FEFF first" \
    holds "Text zum Durchsuchen" "$dropped"
  drop "$offered" "$dropped" 218 44
  wait_for "the amount field to hold the text dropped as $offered, U+FEFF first" \
    contains "Liest nur Zahlen" "$dropped"
done

kill "$program_pid"
wait_for "the program to end" program_ended
echo "morlingo drop desktop test passed"
