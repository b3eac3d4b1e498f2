#!/usr/bin/env bash
# Runs a program under gdb as `make debug` does, drives one handler of it with
# real X input and checks what gdb tells of it: the control and the event, the
# typed code, the texts read and written, the boxes opened; and that the
# session ends with the program.
set -euo pipefail
# shellcheck source=../tools/desktop-lib.sh
source "$DESKTOP_LIB"

program=$1
handlers_script=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tools" && pwd)/debug-handlers.py
work=$(mktemp -d)
trap 'kill "${program_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
told=$work/gdb.txt
# LeakSanitizer cannot run under a debugger; the other sanitizers can.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

start_program gdb -q -x "$handlers_script" -ex run --args "$program" </dev/null >"$told" 2>&1

has_told() { grep -qFx -- "$1" "$told"; }
# expect_told LINE...: waits for each line, exactly as gdb prints it.
expect_told() {
  local line
  for line in "$@"; do
    if ! (wait_for "gdb to tell: $line" has_told "$line"); then
      echo "--- gdb told:" >&2
      cat "$told" >&2
      fail "gdb did not tell: $line"
    fi
  done
}

active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
open_window() {
  wait_for "the window \"$1\"" window_titled "$1"
  form=$(window_titled "$1")
  xdotool windowactivate --sync "$form"
  wait_for "\"$1\" to be active" active_is "$form"
}
answer_box() {
  local title=$1 box
  wait_for "the box \"$title\"" window_titled "$title"
  box=$(window_titled "$title")
  xdotool windowactivate --sync "$box"
  wait_for "the box \"$title\" to be active" active_is "$box"
  shift
  [[ $# -gt 0 ]] && xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for "the box \"$title\" to close" no_box "$title"
}

case "$(basename "$program")" in
  morlingo)
    open_window "Text formatieren"
    expect_told \
      "Breakpoints on the handlers Textformate::Command1Click, Textformate::Command2Click, Textformate::FormLoad, Textformate::TXTDMCharTyped, Textformate::TXTDMGotFocus, Textformate::Text3GotFocus." \
      'Textformate (the window) Load -> Textformate::FormLoad  (title "Text formatieren")' \
      '    writes Text1.Text = "Was gibt es schon Besseres als gutes Essen"'
    # "Suchen", from its client-area place 24,160 and size 65x33.
    xdotool mousemove --window "$form" $((24 + 32)) $((160 + 16)) click 1
    answer_box Morlingo Bier
    expect_told \
      'Command1 Click -> Textformate::Command1Click  (title "Text formatieren")' \
      '    InputBox "Geben Sie den Suchtext ein:"' \
      '    InputBox gives "Bier"' \
      '    reads  Text1.Text: "Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."' \
      '    writes Text1.SelStart = 68' \
      '    writes Text1.SelLength = 4'
    # "Ende", at 96,160.
    wait_for "the window to be active again" active_is "$form"
    xdotool mousemove --window "$form" $((96 + 32)) $((160 + 16)) click 1
    expect_told 'Command2 Click -> Textformate::Command2Click  (title "Text formatieren")' \
      '    Unload'
    ;;
  vandrel)
    open_window Form1
    xdotool key --clearmodifiers a
    answer_box Vandrel
    expect_told \
      'Form1 (the window) CharTyped -> Form1::FormCharTyped  code 97  (title "Form1")' \
      '    MsgBox "Taste a Gedrückt", style 0' \
      '    code afterwards 97'
    wait_for "the window to be active again" active_is "$form"
    # "E n d e ", at 176,144 with the size 121x49.
    xdotool mousemove --window "$form" $((176 + 60)) $((144 + 24)) click 1
    expect_told 'Command1 Click -> Form1::Command1Click  (title "Form1")' '    Unload'
    ;;
  quobbin)
    open_window " Hallo Leute"
    line="    Meine neue Werbung$(printf '%50s' '')"
    expect_told \
      'Werbung (the window) Load -> Werbung::FormLoad  (title "Form1")' \
      "    writes the window's title = \" Hallo Leute\"" \
      '    writes Timer1.Enabled = False'
    # "Werbung", at 88,136 with the size 121x25.
    xdotool mousemove --window "$form" $((88 + 60)) $((136 + 12)) click 1
    expect_told \
      'Command1 Click -> Werbung::Command1Click  (title " Hallo Leute")' \
      "    writes the window's title = \"$line\"" \
      '    writes Timer1.Enabled = True' \
      "Timer1 Timer -> Werbung::Timer1Timer  (title \"$line\")" \
      "    writes the window's title = \"${line:1}\""
    xdotool key alt+F4
    ;;
  *)
    fail "no handler to drive in $program"
    ;;
esac

wait_for "the session to end with the program" program_ended
status=0
wait "$program_pid" || status=$?
[[ $status == 0 ]] || { cat "$told" >&2; fail "gdb ended with status $status"; }
if grep -q "not readable here" "$told"; then
  cat "$told" >&2
  fail "gdb could not read what a handler used"
fi
echo "$(basename "$program") under gdb passed"
