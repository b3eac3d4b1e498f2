# shellcheck shell=bash
# shellcheck disable=SC2034 # twin_arguments is read by the scripts that source this file
# The icon a plain twin makes when it stands for its program's own icon,
# for desktop-benchmarks and start-up-instructions, which source this file.
# twin_icon_arguments TWIN theme|files BIN_DIR: sets the array
# twin_arguments to the twin's arguments for the program's theme icon made
# the toolkit's way (theme), or for the very PNG files the program reads,
# read with the toolkit's PNG reader (files).
twin_icon_arguments() {
  local twin=$1 kind=$2 bin=$3 name files=() size file
  case $twin in
    plain_qt_form1)
      name=de.formprograms.vandrel
      for size in 16 24 32 48 64 128; do
        files+=("$bin/../share/icons/hicolor/${size}x$size/apps/$name.png")
      done
      ;;
    plain_qt_werbung)
      name=dialog-information
      files=("/usr/share/icons/Adwaita/24x24/legacy/$name.png"
        "/usr/share/icons/Adwaita/48x48/legacy/$name.png")
      ;;
    *) echo "no program icon known for $twin" >&2 && return 1 ;;
  esac
  if [[ $kind == theme ]]; then
    twin_arguments=(--theme-icon "$name")
    return
  fi
  for file in "${files[@]}"; do
    [[ -f $file ]] || { echo "missing icon file $file" >&2 && return 1; }
  done
  twin_arguments=(--icon-files "$(IFS=, && echo "${files[*]}")")
}
