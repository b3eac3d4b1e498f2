#!/usr/bin/env bash
# Runs Morlingo on a screen of DESKTOP_SCREEN at QT_SCALE_FACTOR and checks
# where its window opens: at its stored place, the client area's top-left at
# 545, 461 (scaled), where the window fits there; otherwise moved, frame and
# all, by the least distance until it lies on the screen, and to the top
# left along a side on which it is larger than the screen. At a scale of N
# the window lies on the toolkit's grid of N pixels, so a move may fall
# short of the least by less than N pixels, towards the screen's inside.
set -euo pipefail
# shellcheck source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

cleanup() {
  end_processes "${program_pid:-}"
}
trap cleanup EXIT

scale=${QT_SCALE_FACTOR:-1}
IFS=x read -r screen_width screen_height <<<"${DESKTOP_SCREEN:-1280x1024}"
stored_left=$((545 * scale)) stored_top=$((461 * scale))

start_program "$1"
wait_for "the window Text formatieren" window_titled "Text formatieren"
form=$(window_titled "Text formatieren")

# The client area's place and size, and the frame around it, in pixels.
read_place() {
  local info extents
  info=$(xwininfo -id "$form")
  client_left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  client_top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  client_width=$(sed -n 's/.*Width: *//p' <<<"$info")
  client_height=$(sed -n 's/.*Height: *//p' <<<"$info")
  extents=$(xprop -id "$form" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  [[ -n $extents ]] || return 1
  IFS=, read -r frame_left frame_right frame_top frame_bottom <<<"$extents"
}
# Where the frame's start goes along one side: START with the frame SIZE on
# a screen side of AREA.
fitted() {
  local start=$1 size=$2 area=$3
  if ((size > area)); then
    echo 0
  elif ((start < 0)); then
    echo 0
  elif ((start + size > area)); then
    echo $((area - size))
  else
    echo "$start"
  fi
}
at_expected_place() {
  read_place || return 1
  local frame_width=$((client_width + frame_left + frame_right))
  local frame_height=$((client_height + frame_top + frame_bottom))
  expected_left=$(($(fitted $((stored_left - frame_left)) "$frame_width" "$screen_width") + frame_left))
  expected_top=$(($(fitted $((stored_top - frame_top)) "$frame_height" "$screen_height") + frame_top))
  local frame_right_edge=$((client_left + client_width + frame_right))
  local frame_bottom_edge=$((client_top + client_height + frame_bottom))
  # On the screen, where it fits there, and no farther from the least move
  # than the grid makes it.
  if ((frame_width <= screen_width)); then
    ((client_left - frame_left >= 0 && frame_right_edge <= screen_width)) || return 1
  fi
  if ((frame_height <= screen_height)); then
    ((client_top - frame_top >= 0 && frame_bottom_edge <= screen_height)) || return 1
  fi
  ((client_left - expected_left < scale && expected_left - client_left < scale)) || return 1
  ((client_top - expected_top < scale && expected_top - client_top < scale))
}
if ! poll 30 at_expected_place; then
  fail "the client area is at $client_left, $client_top, not $expected_left, $expected_top" \
    "(screen $screen_width x $screen_height, scale $scale)"
fi
echo "placed at $client_left, $client_top (stored $stored_left, $stored_top)"
kill "$program_pid"
wait_for "the program to end" program_ended
echo "morlingo placement desktop test passed"
