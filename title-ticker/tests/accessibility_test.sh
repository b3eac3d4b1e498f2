#!/usr/bin/env bash
# Runs Quobbin on the desktop with a private session bus and accessibility
# bus, and reads through AT-SPI what a screen reader would announce: the
# window by its greeting, its buttons in tab order with the focus on
# "Werbung", and the window by the advertising line once "Werbung" is
# pressed.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"
# shellcheck source=../../tools/accessibility-lib.sh
source "$(dirname "$DESKTOP_LIB")/accessibility-lib.sh"

trap end_session EXIT
start_program_on_bus "$1" " Hallo Leute"
client window

# Space presses the focused "Werbung".
xdotool key space
client ticker "    Meine neue Werbung$(printf '%50s' '')"
echo "quobbin accessibility test passed"
