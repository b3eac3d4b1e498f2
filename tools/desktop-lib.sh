# Helpers for desktop test scripts run by on-desktop. Every wait is bounded
# and says what it waited for.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for DESCRIPTION COMMAND...: polls COMMAND for up to 30 seconds; a
# busy machine can hold up a program's start or end for several.
wait_for() {
  local what=$1 deadline=$((SECONDS + 30))
  shift
  while ((SECONDS < deadline)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  "$@" >/dev/null 2>&1 && return 0
  fail "timed out waiting for $what"
}

# The ids of the visible windows whose title is exactly TITLE.
windows_titled() {
  local title=$1 id pattern
  # xdotool matches a regular expression; escape the title to match it literally.
  pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$(){}+?|/]/\\&/g')\$"
  for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$title" ]] && echo "$id"
  done
  return 0
}

# The id of the first visible window whose title is exactly TITLE.
window_titled() {
  local ids
  ids=$(windows_titled "$1")
  [[ -n "$ids" ]] || return 1
  head -n1 <<<"$ids"
}

# How many visible windows have exactly TITLE.
count_titled() {
  windows_titled "$1" | grep -c . || true
}

# Starts the program in the background; its pid lands in $program_pid.
start_program() {
  "$@" &
  program_pid=$!
}

program_ended() {
  ! kill -0 "$program_pid" 2>/dev/null
}

# Starts a session bus of the test's own and the accessibility bus on it, as
# a desktop session has them; exports DBUS_SESSION_BUS_ADDRESS and leaves the
# pids in $bus_pid and $launcher_pid for the script's cleanup.
start_accessibility_bus() {
  { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(
    dbus-daemon --session --fork --print-address=1 --print-pid=1)
  [[ -n ${bus_pid:-} ]] || fail "the session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  # shellcheck disable=SC2034 # The sourcing script's cleanup ends it.
  launcher_pid=$!
  wait_for "the accessibility bus" accessibility_bus_up
}

accessibility_bus_up() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}

# Starts Weston with its headless backend, a Wayland compositor beside the X
# server, in a runtime directory of its own; exports XDG_RUNTIME_DIR and
# WAYLAND_DISPLAY and leaves the pid in $weston_pid for the script's cleanup,
# which also removes $XDG_RUNTIME_DIR.
start_weston() {
  XDG_RUNTIME_DIR=$(mktemp -d)
  WAYLAND_DISPLAY=wayland-test
  export XDG_RUNTIME_DIR WAYLAND_DISPLAY
  weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
  # shellcheck disable=SC2034 # The sourcing script's cleanup ends it.
  weston_pid=$!
  wait_for "weston's socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
}
