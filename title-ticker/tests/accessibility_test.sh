#!/usr/bin/env bash
# Runs Quobbin on the desktop with a private session bus and accessibility
# bus, and reads through AT-SPI what a screen reader would announce: the
# window by its greeting, its buttons in tab order with the focus on
# "Werbung", and the window by the advertising line once "Werbung" is
# pressed.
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
wait_for "the window ' Hallo Leute'" window_titled " Hallo Leute"
form=$(window_titled " Hallo Leute")
form_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$form" ]]; }
wait_for "the window to be active" form_active
client window

# Space presses the focused "Werbung".
xdotool key space
client ticker "    Meine neue Werbung$(printf '%50s' '')"
echo "quobbin accessibility test passed"
