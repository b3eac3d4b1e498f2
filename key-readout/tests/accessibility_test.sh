#!/usr/bin/env bash
# Runs Vandrel on the desktop with a private session bus and accessibility
# bus, and reads through AT-SPI what a screen reader would announce: the
# window's controls in reading order with their roles and names, the box a
# typed key opens with its text, and the window's activation as the box
# opens and closes.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

cleanup() {
  if [[ -n ${program_pid:-} ]]; then kill "$program_pid" 2>/dev/null || true; fi
  if [[ -n ${launcher_pid:-} ]]; then kill "$launcher_pid" 2>/dev/null || true; fi
  if [[ -n ${bus_pid:-} ]]; then kill "$bus_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$1"
wait_for "the window Form1" window_titled Form1
form=$(window_titled Form1)
form_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$form" ]]; }
xdotool windowactivate --sync "$form"
wait_for "the window to be active" form_active
client window
client box
no_box() { [[ "$(count_titled Vandrel)" == 0 ]]; }
wait_for "the box to close" no_box
wait_for "the window to be active again" form_active
echo "vandrel accessibility test passed"
