#!/usr/bin/env bash
# Runs Vandrel on the desktop with a private session bus and accessibility
# bus, and reads through AT-SPI what a screen reader would announce: the
# window's controls in reading order with their roles and names, the box a
# typed key opens with its text, and the window's activation as the box
# opens and closes.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"
# shellcheck source=../../tools/accessibility-lib.sh
source "$(dirname "$DESKTOP_LIB")/accessibility-lib.sh"

trap end_session EXIT
start_program_on_bus "$1" Form1
client window
client box
wait_for "the box to close" no_box Vandrel
wait_for "the window to be active again" form_active
echo "vandrel accessibility test passed"
