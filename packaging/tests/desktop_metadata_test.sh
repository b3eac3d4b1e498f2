#!/usr/bin/env bash
# Installs the build into a fresh temporary root and checks its desktop
# entries and AppStream files: both validators accept every one without a
# remark, and the files agree with each other and with what is installed
# (each metainfo file launches an installed entry, each entry starts an
# installed program, Morlingo's icon is in the theme at every size).
set -euo pipefail

build_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build_dir" --prefix /usr >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The value of KEY in the [Desktop Entry] group of FILE.
entry_value() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$2"
}

applications=$root/usr/share/applications
metainfo=$root/usr/share/metainfo
shopt -s nullglob
entries=("$applications"/*.desktop)
components=("$metainfo"/*.metainfo.xml)
[[ ${#entries[@]} == 3 ]] || fail "${#entries[@]} desktop entries installed, not 3"
[[ ${#components[@]} == 3 ]] || fail "${#components[@]} metainfo files installed, not 3"

for entry in "${entries[@]}"; do
  name=$(basename "$entry")
  # Hints count too: a clean entry gets no remark at all.
  if ! remarks=$(desktop-file-validate "$entry" 2>&1) || [[ -n "$remarks" ]]; then
    fail "desktop-file-validate on $name: $remarks"
  fi
  for key in Name GenericName Comment Exec Icon; do
    [[ -n "$(entry_value "$key" "$entry")" ]] || fail "$name has no $key"
  done
  exec_line=$(entry_value Exec "$entry")
  [[ -x "$root/usr/bin/${exec_line%% *}" ]] || fail "$name starts ${exec_line}, which is not installed"
done

for component in "${components[@]}"; do
  name=$(basename "$component")
  if ! report=$(appstreamcli validate --no-net --strict "$component" 2>&1); then
    fail "appstreamcli validate on $name: $report"
  fi
  id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$component")
  [[ "$name" == "$id.metainfo.xml" ]] || fail "$name holds the id $id"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$component")
  [[ "$launchable" == "$id.desktop" && -f "$applications/$launchable" ]] ||
    fail "$name launches '$launchable', which is not its installed desktop entry"
  binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$component")
  [[ -n "$binary" && -x "$root/usr/bin/$binary" ]] || fail "$name provides '$binary', which is not installed"
done

morlingo_icon=$(entry_value Icon "$applications/de.formprograms.Morlingo.desktop")
for size in 32 64 128 256; do
  [[ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$morlingo_icon.png" ]] ||
    fail "Morlingo's icon $morlingo_icon is not in the theme at ${size}x${size}"
done

if ((failures > 0)); then
  exit 1
fi
echo "desktop entries and metainfo files are valid and consistent"
