# shellcheck shell=bash
# Helpers for desktop test scripts run by on-desktop. Every wait is bounded
# and says what it waited for.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# poll SECONDS COMMAND...: runs COMMAND until it succeeds, for up to
# SECONDS; the status says whether it did.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  while ((SECONDS < deadline)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  "$@" >/dev/null 2>&1
}

# end_processes PID...: the scripts' cleanup on exit; ends each process
# named, passing over empty names, and waits for the script's children.
end_processes() {
  local pid
  for pid in "$@"; do
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
}

# wait_for DESCRIPTION COMMAND...: polls COMMAND for up to 30 seconds; a
# busy machine can hold up a program's start or end for several.
wait_for() {
  local what=$1
  shift
  poll 30 "$@" && return 0
  report_what_is_seen >&2
  fail "timed out waiting for $what"
}

# How many times a desktop's X server and window manager are started before
# a test gives up: on a loaded machine a start can fail, or take longer than
# a first attempt allows, for reasons of the machine and not of the test.
desktop_attempts=3

# Why a desktop did not come up: the attempt, the machine's load and the
# log of what failed.
desktop_failure() {
  local what=$1 attempt=$2 log=$3
  echo "desktop: $what (attempt $attempt of $desktop_attempts; load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  [[ -s $log ]] && sed 's/^/  | /' "$log" >&2
  return 0
}

# start_x_server LOG_DIR: starts Xvfb on a free display, retrying as
# desktop_attempts says, with a screen of DESKTOP_SCREEN (WIDTHxHEIGHT,
# 1280x1024 by default), and leaves its display in $x_display and its pid in
# $x_server_pid; the server's log goes to LOG_DIR/xvfb.log. The server does
# not reset when its last client goes: a reset refuses every connection
# while it lasts, and a client that starts then, such as the window manager
# while a poll's client ends, finds no display. Before any other client
# connects, the server is sent one key of xdotool's, as key_device_settled
# says.
start_x_server() {
  local dir=$1 attempt
  for ((attempt = 1; attempt <= desktop_attempts; attempt++)); do
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "${DESKTOP_SCREEN:-1280x1024}x24" -nolisten tcp -noreset \
      3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    x_server_pid=$!
    if poll $((20 * attempt)) test -s "$dir/display"; then
      x_display=":$(head -n1 "$dir/display")"
      if poll $((10 * attempt)) xprop -display "$x_display" -root _NET_WM_NAME &&
        key_device_settled "$x_display"; then
        return 0
      fi
      desktop_failure "Xvfb on $x_display takes no client" "$attempt" "$dir/xvfb.log"
    else
      desktop_failure "Xvfb did not start" "$attempt" "$dir/xvfb.log"
    fi
    kill "$x_server_pid" 2>/dev/null || true
    wait "$x_server_pid" 2>/dev/null || true
  done
  fail "no X server after $desktop_attempts attempts"
}

# key_device_settled DISPLAY: the server's core keyboard reports the keys of
# the device that sent the last one, and on a change of device the server
# tells every client that the keyboard's mapping changed. The first key
# xdotool sends changes it to the server's test device; openbox, told so,
# drops the grabs of all its key bindings and takes them back one by one,
# and a key that comes meanwhile, such as the F4 of Alt+F4, passes it by
# and goes to the focused window. A Shift pressed and let go before any
# other client connects makes that change with no one to tell. xdotool
# ends only once the server has taken the key.
key_device_settled() {
  DISPLAY=$1 xdotool key Shift_L
}

# start_window_manager LOG_DIR: starts openbox on $DISPLAY, retrying as
# desktop_attempts says, and leaves its pid in $wm_pid once it shows
# windows; its log goes to LOG_DIR/openbox.log.
start_window_manager() {
  local dir=$1 attempt
  for ((attempt = 1; attempt <= desktop_attempts; attempt++)); do
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    wm_pid=$!
    if ! poll $((20 * attempt)) wm_running_or_ended; then
      desktop_failure "openbox did not start within $((20 * attempt)) s" "$attempt" "$dir/openbox.log"
    elif ! kill -0 "$wm_pid" 2>/dev/null; then
      desktop_failure "openbox ended as it started" "$attempt" "$dir/openbox.log"
    elif ! poll $((20 * attempt)) wm_shows_windows; then
      desktop_failure "openbox shows no windows" "$attempt" "$dir/openbox.log"
    else
      return 0
    fi
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  done
  fail "no window manager after $desktop_attempts attempts"
}

# A window mapped before the window manager runs is never activated.
wm_running_or_ended() {
  ! kill -0 "$wm_pid" 2>/dev/null || xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# Openbox announces itself before it has finished starting, and a window
# mapped before then is never managed and so never shown. A throwaway window,
# put up anew until the window manager shows one, proves it ready.
wm_shows_windows() {
  local probe shown=1
  xmessage -title desktop-probe probe >/dev/null 2>&1 &
  probe=$!
  poll 2 xdotool search --onlyvisible --name '^desktop-probe$' && shown=0
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  return "$shown"
}

# What a timed-out wait saw, so that a failure explains itself: whether the
# program runs, the windows on the display, and where each of the program's
# threads stands.
report_what_is_seen() {
  local id name
  echo "--- visible windows with their titles:"
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null) && [[ -n $name ]] && echo "$id '$name'"
  done
  echo "--- active window: $(xdotool getactivewindow 2>/dev/null || echo none)"
  echo "--- window tree:"
  xwininfo -root -tree 2>&1
  if [[ -z ${program_pid:-} ]]; then
    echo "--- no program started"
  elif kill -0 "$program_pid" 2>/dev/null; then
    echo "--- the program (pid $program_pid) is running: $(ps -o stat=,etime=,time= -p "$program_pid")"
    timeout 60 gdb -p "$program_pid" -batch -ex 'thread apply all bt' 2>&1
  else
    echo "--- the program (pid $program_pid) has ended"
  fi
}

# The ids of the visible windows whose title is exactly TITLE.
windows_titled() {
  local title=$1 id pattern
  # xdotool matches a regular expression; escape the title to match it literally.
  # shellcheck disable=SC2016 # The dollar sign is one of the characters sed escapes.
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

# The icon of window WINDOW (_NET_WM_ICON) as numbers, one a line: the
# width, height and ARGB pixels of each image in turn; nothing without one.
window_icon() {
  xprop -len 100000000 -id "$1" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON |
    sed -n 's/^_NET_WM_ICON *//p' | tr ',' '\n' | tr -d ' ' | grep . || true
}

# Of window_icon's numbers on standard input, each image as WIDTH HEIGHT
# OFFSET, the offset of its first pixel counting from 0.
icon_images() {
  awk '{ v[NR - 1] = $1 } END { for (p = 0; p < NR; p += 2 + v[p] * v[p + 1]) print v[p], v[p + 1], p + 2 }'
}

# Whether the script's window, whose id it keeps in $form, is the active one.
form_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "${form:?}" ]]; }

# no_box TITLE: whether no visible window has exactly TITLE.
no_box() { [[ "$(count_titled "$1")" == 0 ]]; }

# box_closed ID TITLE: whether the box ID has gone, or is no longer the
# visible window titled TITLE.
box_closed() { ! xdotool getwindowname "$1" &>/dev/null || [[ "$(window_titled "$2")" != "$1" ]]; }

# How many visible windows the program has: its window, its boxes and an
# open context menu.
program_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -c . || true; }

# open_context_menu X Y: right-clicks $form at X,Y of its client area and
# waits for the menu, which makes it a sentinel: the program opens it only
# once it has handled all input sent before. close_context_menu closes it.
open_context_menu() {
  local windows
  windows=$(program_windows)
  xdotool mousemove --window "$form" "$1" "$2" click 3
  wait_for "the context menu at $1,$2" more_windows_than "$windows"
  menu_windows=$windows
}
close_context_menu() {
  xdotool key Escape
  wait_for "the context menu to close" windows_back_to "$menu_windows"
}
more_windows_than() { (($(program_windows) > $1)); }
windows_back_to() { (($(program_windows) == $1)); }

# Starts the program in the background; its pid lands in $program_pid.
start_program() {
  "$@" &
  program_pid=$!
}

program_ended() {
  ! kill -0 "$program_pid" 2>/dev/null
}

program_running() { ! program_ended; }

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

# start_program_on_bus PROGRAM TITLE: starts the buses and the program on
# them, waits for its window titled TITLE, leaves its id in $form and makes
# it the active window.
start_program_on_bus() {
  start_accessibility_bus
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  start_program "$1"
  wait_for "the window $2" window_titled "$2"
  form=$(window_titled "$2")
  xdotool windowactivate --sync "$form"
  wait_for "the window $2 to be active" form_active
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

# Starts the program as start_program does, under a parent that tells how it
# ended: how_program_ended then gives "exit N" when it ended by itself with
# status N, or "signal N" when signal N killed it.
start_program_telling_end() {
  exec {end_report}< <(python3 -c '
import os, sys
pid = os.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
print(pid, flush=True)
status = os.waitpid(pid, 0)[1]
if os.WIFSIGNALED(status):
    print("signal", os.WTERMSIG(status))
else:
    print("exit", os.WEXITSTATUS(status))
' "$@")
  read -r program_pid <&"$end_report"
}

how_program_ended() {
  local how=""
  read -r -t 60 how <&"$end_report" || true
  exec {end_report}<&-
  echo "$how"
}

# check_no_display PROGRAM TITLE: started with DISPLAY unset, naming no
# running server, or malformed, and with WAYLAND_DISPLAY naming no
# compositor, alone or beside such a DISPLAY, the program says so in German
# on stderr, under its application title, and ends with status 1.
check_no_display() {
  local program=$1 title=$2 runtime_dir case display compositor expected message status
  runtime_dir=$(mktemp -d)
  # Each case is DISPLAY|WAYLAND_DISPLAY, empty for unset.
  for case in "|" ":99999|" "bogus|" "|wayland-77" ":99999|wayland-77"; do
    IFS='|' read -r display compositor <<<"$case"
    if [[ -n $compositor && -n $display ]]; then
      printf -v expected '%s: Weder die Anzeige „%s“ noch die Wayland-Anzeige „%s“ konnte geöffnet werden.' \
        "$title" "$display" "$compositor"
    elif [[ -n $compositor ]]; then
      printf -v expected '%s: Die Wayland-Anzeige „%s“ konnte nicht geöffnet werden.' "$title" "$compositor"
    elif [[ -n $display ]]; then
      printf -v expected '%s: Die Anzeige „%s“ konnte nicht geöffnet werden.' "$title" "$display"
    else
      expected="$title: Es konnte keine Anzeige geöffnet werden, da DISPLAY nicht gesetzt ist."
    fi
    status=0
    message=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime_dir" \
      ${display:+DISPLAY=$display} ${compositor:+WAYLAND_DISPLAY=$compositor} \
      timeout 30 "$program" 2>&1 >/dev/null) || status=$?
    [[ $status == 1 ]] || fail "DISPLAY '$display', WAYLAND_DISPLAY '$compositor' gave status $status, not 1: $message"
    [[ $message == "$expected" ]] || fail "DISPLAY '$display', WAYLAND_DISPLAY '$compositor' gave '$message', not '$expected'"
  done
  rmdir "$runtime_dir"
}

# check_server_loss PROGRAM TITLE: with its window open, the program ends by
# itself with status 1 when the X server goes away, and the sanitizers, in a
# sanitizer build, find nothing. The display is gone afterwards.
check_server_loss() {
  local program=$1 title=$2 ended
  start_program_telling_end "$program"
  wait_for "the window '$title' before the X server goes away" window_titled "$title"
  kill "$DESKTOP_SERVER_PID"
  wait_for "the program to end after the X server went away" program_ended
  ended=$(how_program_ended)
  [[ $ended == "exit 1" ]] || fail "after the X server went away the program's end was '$ended', not 'exit 1'"
}
