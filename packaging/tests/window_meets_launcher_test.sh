#!/usr/bin/env bash
# Runs one program under tools/on-desktop and checks that its window meets
# the launcher the build installed into $INSTALL_ROOT: the window's class
# (WM_CLASS) is the entry's StartupWMClass, and the window shows an icon
# (_NET_WM_ICON) that is the launcher's: Morlingo its own red F and Vandrel
# its own keyboard, pixel for pixel as the build installed them, Quobbin the
# theme icon its entry names, of which it stores no picture.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

program=$1
name=$(basename "$program")
root=${INSTALL_ROOT:?INSTALL_ROOT must name the root the build was installed into}
entry=$root/usr/share/applications/de.formprograms.$name.desktop
[[ -f "$entry" ]] || fail "no desktop entry $entry"
work=$(mktemp -d)
trap 'kill "${program_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

case "$name" in
  morlingo) title="Text formatieren" ;;
  vandrel) title=Form1 ;;
  quobbin) title=" Hallo Leute" ;;
  *) fail "no window known for $name" ;;
esac

entry_value() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$entry"
}

start_program "$program"
wait_for "the window \"$title\"" window_titled "$title"
window=$(window_titled "$title")

# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
[[ "$class" == "$(entry_value StartupWMClass)" ]] ||
  fail "the window's class is '$class', the entry expects '$(entry_value StartupWMClass)'"

window_icon "$window" >"$work/icon"
[[ -s "$work/icon" ]] || fail "the window has no _NET_WM_ICON"
# The size of each image: WIDTH HEIGHT OFFSET.
sizes=$(icon_images <"$work/icon")

# pixels_of_png FILE: its pixels as ARGB numbers, one a line, fully
# transparent ones as 0, as a window icon holds them.
pixels_of_png() {
  convert "$1" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' ' '\n' | grep . |
    awk '{ c[(NR - 1) % 4] = $1 } NR % 4 == 0 {
      printf "%.0f\n", (c[3] == 0) ? 0 : c[3] * 16777216 + c[0] * 65536 + c[1] * 256 + c[2] }'
}

# same_pixels EXPECTED ACTUAL: the two lists agree, each channel multiplied
# by alpha within 2: the toolkit keeps pixmaps premultiplied, so the colour
# of a faint pixel comes back rounded.
same_pixels() {
  paste "$1" "$2" | awk 'function ch(v, s) { return int(v / s) % 256 }
    function premultiplied(v, s) { return s == 16777216 ? ch(v, s) : ch(v, s) * ch(v, 16777216) / 255 }
    { for (s = 1; s <= 16777216; s *= 256) {
        d = premultiplied($1, s) - premultiplied($2, s); if (d > 2 || d < -2) bad++ } }
    END { exit (bad > 0 || NR == 0) }'
}

# The image at OFFSET with WIDTH x HEIGHT pixels from the window's icon.
image_at() { sed -n "$(($3 + 1)),$(($3 + $1 * $2))p" "$work/icon"; }

if [[ "$name" == morlingo ]]; then
  # Its own icon, the 32 x 32 F, pixel for pixel as the build installed it.
  expected=$root/usr/share/icons/hicolor/32x32/apps/morlingo.png
  read -r width height offset < <(grep '^32 32 ' <<<"$sizes") ||
    fail "Morlingo's window icon has no 32 x 32 image: $sizes"
  pixels_of_png "$expected" >"$work/expected"
  image_at "$width" "$height" "$offset" >"$work/actual"
  same_pixels "$work/expected" "$work/actual" ||
    fail "the window's ${width}x$height icon is not $expected"
elif [[ "$name" == vandrel ]]; then
  # Its own icon files, made by the build: the window has their six sizes,
  # each pixel for pixel as the build installed it.
  icon_name=$(entry_value Icon)
  [[ "$(sort -n <<<"$sizes" | cut -d' ' -f1,2 | xargs)" == "16 16 24 24 32 32 48 48 64 64 128 128" ]] ||
    fail "Vandrel's window icon has the sizes $(xargs <<<"$sizes"), not its six"
  while read -r width height offset; do
    expected=$root/usr/share/icons/hicolor/${width}x$height/apps/$icon_name.png
    pixels_of_png "$expected" >"$work/expected"
    image_at "$width" "$height" "$offset" >"$work/actual"
    same_pixels "$work/expected" "$work/actual" ||
      fail "the window's ${width}x$height icon is not $expected"
  done <<<"$sizes"
  expected="its own $icon_name.png at each size"
else
  # The theme icon its launcher names, drawn at the window icon's largest
  # size from the theme's largest picture: both over white, they differ by
  # little more than the scaling.
  icon_name=$(entry_value Icon)
  expected=$(find /usr/share/icons/Adwaita -name "$icon_name.png" -printf '%s %p\n' |
    sort -n | tail -n1 | cut -d' ' -f2)
  [[ -n "$expected" ]] || fail "the theme icon $icon_name is not installed"
  read -r width height offset < <(sort -n <<<"$sizes" | tail -n1)
  convert "$expected" -background white -flatten -resize "${width}x${height}!" "$work/expected.ppm"
  { echo "P3 $width $height 255"
    image_at "$width" "$height" "$offset" | awk '{
      a = int($1 / 16777216) % 256
      for (s = 65536; s >= 1; s /= 256) printf "%d ", (int($1 / s) % 256 * a + 255 * (255 - a)) / 255
      print "" }'
  } >"$work/actual.ppm"
  # RMSE prints the error absolute and, in parentheses, as a share of full scale.
  error=$(compare -metric RMSE "$work/expected.ppm" "$work/actual.ppm" null: 2>&1 |
    sed -n 's/.*(\(.*\))/\1/p' || true)
  echo "the window's ${width}x$height icon against $expected: RMSE $error"
  awk -v e="$error" 'BEGIN { exit !(e != "" && e < 0.05) }' ||
    fail "the window's ${width}x$height icon is not $expected (RMSE '$error')"
fi
echo "$name: class '$class' and the icon $expected, as its launcher expects"
