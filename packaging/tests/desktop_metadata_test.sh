#!/usr/bin/env bash
# Checks the desktop entries and AppStream files the build installed into
# $INSTALL_ROOT: both validators accept every one without a remark, even the
# pedantic ones, their texts are English with German translations, and the
# files agree with each other and with what is installed (each metainfo
# file launches an installed entry, each entry starts an installed program
# and names the window class it opens, the release is the project's
# version, Morlingo's and Vandrel's icons are in the theme at every size
# they come in).
set -euo pipefail

root=${INSTALL_ROOT:?INSTALL_ROOT must name the root the build was installed into}
version=${PROJECT_VERSION:?PROJECT_VERSION must give the version of the project}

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
  for key in Name GenericName Comment Exec Icon StartupWMClass; do
    [[ -n "$(entry_value "$key" "$entry")" ]] || fail "$name has no $key"
  done
  # English by default, German as the translation for de.
  for key in GenericName Comment Keywords; do
    translated=$(entry_value "$key\\[de\\]" "$entry")
    [[ -n "$translated" && "$translated" != "$(entry_value "$key" "$entry")" ]] ||
      fail "$name has no German ${key}[de] beside its English $key"
  done
  exec_line=$(entry_value Exec "$entry")
  [[ -x "$root/usr/bin/${exec_line%% *}" ]] || fail "$name starts ${exec_line}, which is not installed"
  # Qt names a window's class after the program file.
  program=${exec_line%% *}
  [[ "$(entry_value StartupWMClass "$entry")" == "$program" ]] ||
    fail "$name expects the window class '$(entry_value StartupWMClass "$entry")', not $program"
done

for component in "${components[@]}"; do
  name=$(basename "$component")
  if ! report=$(appstreamcli validate --no-net --strict --pedantic "$component" 2>&1) ||
    grep -q '^[EWIP]:' <<<"$report"; then
    fail "appstreamcli validate on $name: $report"
  fi
  for element in summary developer_name p li; do
    english=$(grep -c "<$element>" "$component" || true)
    german=$(grep -c "<$element xml:lang=\"de\">" "$component" || true)
    # Every file has a summary, a developer and paragraphs; lists only some.
    [[ $german == "$english" && ($english -gt 0 || $element == li) ]] ||
      fail "$name has $english English and $german German <$element> elements, not as many of each"
  done
  id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$component")
  [[ "$name" == "$id.metainfo.xml" ]] || fail "$name holds the id $id"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$component")
  [[ "$launchable" == "$id.desktop" && -f "$applications/$launchable" ]] ||
    fail "$name launches '$launchable', which is not its installed desktop entry"
  binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$component")
  [[ -n "$binary" && -x "$root/usr/bin/$binary" ]] || fail "$name provides '$binary', which is not installed"
  [[ "$id" == "${id,,}" ]] || fail "$name holds an id with capitals: $id"
  release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$component")
  [[ "$release" == "$version" ]] || fail "$name names the release '$release', not $version"
done

# The programs that bring their own icons, with the sizes they bring.
for program_and_sizes in "morlingo:32 64 128 256" "vandrel:16 24 32 48 64 128 256"; do
  program=${program_and_sizes%%:*}
  icon=$(entry_value Icon "$applications/de.formprograms.$program.desktop")
  read -r -a sizes <<<"${program_and_sizes#*:}"
  for size in "${sizes[@]}"; do
    [[ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ]] ||
      fail "$program's icon $icon is not in the theme at ${size}x${size}"
  done
done

if ((failures > 0)); then
  exit 1
fi
echo "desktop entries and metainfo files are valid and consistent"
