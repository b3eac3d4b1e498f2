#!/usr/bin/env bash
# Runs Quobbin under Orca and checks what Orca speaks: the window's greeting
# and the focused button "Werbung" at start, then each button as Tab and
# Shift+Tab reach it.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"
# shellcheck source=../../tools/accessibility-lib.sh
source "$(dirname "$DESKTOP_LIB")/accessibility-lib.sh"

trap end_session EXIT

start_screen_reader
start_program "$1"
expect_spoken "the window and its focused button" " Hallo Leute frame." "Werbung push button."
xdotool key Tab
expect_spoken "Command2" "Command2 push button."
xdotool key shift+Tab
expect_spoken "Werbung again" "Werbung push button."
echo "quobbin screen reader test passed"
