#!/usr/bin/env bash
# Runs Morlingo on an X server without a window manager: its window takes the
# keyboard focus when it is shown, so the first Shift+Tab enters the amount
# field and raises its readout, as under a window manager; once the readout
# is closed the window has the focus again.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

# A window manager that has gone may leave its marks on the root window, but
# not the window they name.
no_window_manager() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '/window id/ {print $NF}')
  [[ -z $check ]] || ! xwininfo -id "$check" &>/dev/null
}
manager=$(xprop -root _OPENBOX_PID | awk '{print $3}')
[[ -n $manager ]] || fail "no window manager to stop"
kill "$manager"
wait_for "the window manager to go" no_window_manager

start_program "$1"
trap 'kill "$program_pid" 2>/dev/null || true' EXIT
wait_for "the window Text formatieren" window_titled "Text formatieren"
form=$(window_titled "Text formatieren")
has_focus() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; }
wait_for "the window to take the focus" has_focus "$form"

xdotool key shift+Tab
wait_for "the readout after the first Shift+Tab" window_titled "Länge auslesen"
box=$(window_titled "Länge auslesen")
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for "the readout to close" no_box "Länge auslesen"
wait_for "the window to have the focus again" has_focus "$form"
echo "morlingo no-window-manager desktop test passed"
