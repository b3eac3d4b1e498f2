#!/usr/bin/env bash
# Runs Morlingo beside a Wayland compositor (Weston, headless). With an X
# server there and no platform chosen, it opens on X11, at its stored place;
# a platform the user chose wins; and under Wayland alone it starts and
# works: its window, title and controls read through AT-SPI, "Ende" ends it.
# Weston's headless backend has no keyboard, so no window there gets the
# focus.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

# Debian's own interpreter, which has the AT-SPI bindings.
client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

cleanup() {
  end_processes "${program_pid:-}" "${launcher_pid:-}" "${bus_pid:-}" "${weston_pid:-}"
  if [[ -n ${XDG_RUNTIME_DIR:-} ]]; then rm -rf "$XDG_RUNTIME_DIR"; fi
}
trap cleanup EXIT

start_accessibility_bus
start_weston
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Qt's Wayland platform loads Mesa's EGL driver, though the program draws no
# OpenGL, and Mesa unloads it at exit with memory that only the driver's own
# data still points to, which LeakSanitizer then reports from a library it
# can no longer name. The sanitizer build runs without that integration.
if ldd "$1" | grep -q libasan; then export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none; fi
# A desktop that offers both, and says it is a Wayland session.
export XDG_SESSION_TYPE=wayland
x_display=$DISPLAY

ends_with_status_0() {
  wait_for "the program to end after Ende" program_ended
  local status=0
  wait "$program_pid" || status=$?
  [[ "$status" == 0 ]] || fail "the program ended with status $status"
}

# No platform chosen: X11, at the stored place of the client area.
start_program "$1"
wait_for "the window Text formatieren on X" window_titled "Text formatieren"
form=$(window_titled "Text formatieren")
geometry=$(xwininfo -id "$form")
grep -q "Absolute upper-left X:  545" <<<"$geometry" || fail "window not at x 545: $geometry"
grep -q "Absolute upper-left Y:  461" <<<"$geometry" || fail "window not at y 461: $geometry"
xdotool mousemove --window "$form" $((96 + 32)) $((160 + 16)) click 1
ends_with_status_0

# The user's choice of Wayland wins, in the environment or on the command
# line: the window is there for a screen reader, and the X server has no
# window of that title, shown or not.
on_wayland_as_chosen() {
  client controls
  [[ -z "$(xdotool search --name '^Text formatieren$' 2>/dev/null)" ]] ||
    fail "the window is on X although Wayland was chosen"
  client ende
  ends_with_status_0
}
QT_QPA_PLATFORM=wayland start_program "$1"
on_wayland_as_chosen
start_program "$1" -platform wayland
on_wayland_as_chosen

# Wayland alone.
unset DISPLAY
start_program "$1"
client controls
client ende
ends_with_status_0
DISPLAY=$x_display
echo "morlingo platform test passed"
