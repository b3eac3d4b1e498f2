# shellcheck shell=bash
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

# Starts the program in the background; its pid lands in $program_pid.
start_program() {
  "$@" &
  program_pid=$!
}

program_ended() {
  ! kill -0 "$program_pid" 2>/dev/null
}
