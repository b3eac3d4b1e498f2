#!/usr/bin/env bash
# Photographs one program's window and the boxes it opens, each with the frame
# and title bar the window manager draws, into $SCREENSHOT_DIR. Runs under
# tools/on-desktop; $1 is the program, and its name picks the input that opens
# each box.
set -euo pipefail
# shellcheck source=../tools/desktop-lib.sh
source "$DESKTOP_LIB"

program=$1
out=${SCREENSHOT_DIR:?SCREENSHOT_DIR must name the folder for the pictures}
work=$(mktemp -d)
trap 'kill "${program_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work

has_frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }

# Prints the frame's geometry as WIDTHxHEIGHT+X+Y: the client area from
# xwininfo, widened by the frame extents the window manager announces.
frame_geometry() {
  local id=$1 info x y width height left right top bottom
  wait_for "the frame of window $id" has_frame_extents "$id"
  info=$(xwininfo -id "$id")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/.*Width: *//p' <<<"$info")
  height=$(sed -n 's/.*Height: *//p' <<<"$info")
  IFS=', ' read -r left right top bottom \
    <<<"$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  echo "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
}

# shoot NAME WINDOW: writes NAME.png once two captures in a row agree, so the
# picture shows the window fully drawn.
shoot() {
  local name=$1 geometry
  geometry=$(frame_geometry "$2")
  rm -f "$work/previous.png"
  for _ in $(seq 40); do
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$geometry" +repage -strip "$work/current.png"
    if [[ -f "$work/previous.png" ]] && cmp -s "$work/current.png" "$work/previous.png"; then
      mv "$work/current.png" "$out/$name.png"
      echo "wrote $out/$name.png"
      return 0
    fi
    mv "$work/current.png" "$work/previous.png"
  done
  fail "$name did not settle in 40 captures"
}

active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

# Opens the program, waits for its window titled TITLE, activates it and
# leaves its id in $form.
open_window() {
  local title=$1
  # The pointer rests off every window, so no control shows a hover look.
  xdotool mousemove 0 0
  start_program "$program"
  wait_for "the window \"$title\"" window_titled "$title"
  form=$(window_titled "$title")
  xdotool windowactivate --sync "$form"
  wait_for "\"$title\" to be active" active_is "$form"
}

# Waits for a box titled TITLE other than the window NOT_ID and prints its id.
box_titled() {
  local title=$1 not_id=${2:-} id
  for id in $(windows_titled "$title"); do
    [[ "$id" != "$not_id" ]] && echo "$id" && return 0
  done
  return 1
}

# Closes the active box with Return and waits until no window has its title.
close_box() {
  local title=$1
  xdotool key Return
  wait_for "the box \"$title\" to close" no_box "$title"
}

case "$(basename "$program")" in
  morlingo)
    open_window "Text formatieren"
    shoot morlingo-window "$form"

    # Shift+Tab from the start focus enters the amount field, which reports
    # its length.
    xdotool key --clearmodifiers shift+Tab
    wait_for "the box \"Länge auslesen\"" box_titled "Länge auslesen"
    shoot morlingo-length-readout "$(box_titled "Länge auslesen")"
    close_box "Länge auslesen"
    wait_for "the window to be active again" active_is "$form"

    # "Suchen" asks for the search text; a word that is not there says so.
    xdotool mousemove --window "$form" $((24 + 32)) $((160 + 16)) click 1
    xdotool mousemove 0 0
    wait_for "the input box" box_titled Morlingo
    input_box=$(box_titled Morlingo)
    shoot morlingo-input-box "$input_box"
    xdotool type --delay 20 Wein
    xdotool key Return
    wait_for "the message after the search" box_titled Morlingo "$input_box"
    shoot morlingo-not-found "$(box_titled Morlingo "$input_box")"
    close_box Morlingo
    ;;
  vandrel)
    open_window Form1
    shoot vandrel-window "$form"

    xdotool key --clearmodifiers a
    wait_for "the box after a" box_titled Vandrel
    shoot vandrel-message "$(box_titled Vandrel)"
    close_box Vandrel
    ;;
  quobbin)
    open_window " Hallo Leute"
    shoot quobbin-window "$form"
    ;;
  *)
    fail "no pictures defined for $program"
    ;;
esac
