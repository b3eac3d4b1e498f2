#!/usr/bin/env bash
# The title ticker program on a real desktop: its title bar greets, the
# "Werbung" button puts the advertising line there, the line loses its first
# character a second later, and closing the window ends the program. When
# the X server goes away it ends with status 1, and without a display it
# says so.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

program=$1
greeting=" Hallo Leute"
blanks=$(printf '%50s' '')
line="    Meine neue Werbung$blanks"
line_after_one_tick="   Meine neue Werbung$blanks"

title_is() { [[ "$(xdotool getwindowname "$1" 2>/dev/null)" == "$2" ]]; }
is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

start_program "$program"
wait_for "a window titled '$greeting'" window_titled "$greeting"
id=$(window_titled "$greeting")
wait_for "the window to become active" is_active "$id"

# The "Werbung" button, in pixels of the client area: left 88, top 136,
# 121 by 25. mousemove --window counts from the client area's corner, so the
# window manager's frame does not enter.
xdotool mousemove --window "$id" $((88 + 121 / 2)) $((136 + 25 / 2)) click 1
wait_for "the title to become the full advertising line" title_is "$id" "$line"

# The first tick comes a second after the click.
ticked=false
for _ in $(seq 50); do
  if title_is "$id" "$line_after_one_tick"; then
    ticked=true
    break
  fi
  sleep 0.05
done
$ticked || fail "title is '$(xdotool getwindowname "$id")', not the line less one character, 2.5 s after the click"

# Alt+F4 asks the window manager to close the window, as a user would.
xdotool key alt+F4
wait_for "the program to end" program_ended
status=0
wait "$program_pid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with status $status"

check_server_loss "$program" "$greeting"
check_no_display "$program" Quobbin
echo "desktop test passed"
