#!/usr/bin/env bash
# On the test desktop the first key from xdotool leaves the core keyboard
# as it is: on a change the window manager drops its key grabs and takes
# them back one by one, and a key it binds that comes meanwhile, such as
# the F4 of Alt+F4, passes it by. $1 is keyboard_change_listener.py.
set -euo pipefail
# shellcheck source=../tools/desktop-lib.sh
source "$DESKTOP_LIB"

seen=$(mktemp)
python3 "$1" >"$seen" &
listener_pid=$!
cleanup() {
  end_processes "$listener_pid"
  rm -f "$seen"
}
trap cleanup EXIT

# marked NAME: sets the root window's property NAME and tells whether the
# listener has reported it.
marked() {
  xprop -root -f "$1" 8s -set "$1" set && grep -qx "property $1" "$seen"
}

wait_for "the listener to report a change of the root window" marked FIRST_KEY_LISTENING
xdotool key Shift_L
# The server takes the key before the next request, so this change comes
# after all that the key made it send.
wait_for "the listener to report a change made after the key" marked FIRST_KEY_SENT
if grep -q "^keyboard changed" "$seen"; then
  sed 's/^/  | /' "$seen" >&2
  fail "the desktop's first key changed the core keyboard"
fi
echo "first key desktop test passed"
