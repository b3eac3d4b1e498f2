# Helpers for desktop test scripts run by on-desktop. Every wait is bounded
# and says what it waited for.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for DESCRIPTION COMMAND...: polls COMMAND for up to 10 seconds.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "timed out waiting for $what"
}

# The id of the only visible window whose title is exactly TITLE.
window_titled() {
  local title=$1 id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$title" ]]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# How many visible windows have exactly TITLE.
count_titled() {
  local title=$1 id count=0
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$title" ]] && count=$((count + 1))
  done
  echo "$count"
}

# Starts the program in the background; its pid lands in $program_pid.
start_program() {
  "$@" &
  program_pid=$!
}

program_ended() {
  ! kill -0 "$program_pid" 2>/dev/null
}
