# shellcheck shell=bash
# What the accessibility tests share: the session's end, and Orca, Debian's
# screen reader, run beside the program under test with waits for what it
# speaks. Orca speaks through speech-dispatcher and espeak-ng into a null
# sound device; its debug file lists every utterance, which is what the
# tests read. Source desktop-lib.sh first.

spoken_py="$(dirname "${BASH_SOURCE[0]}")/spoken.py"

# Starts the session and accessibility buses, speech-dispatcher and Orca,
# all in a private home, and waits for Orca to announce itself. Leaves the
# pids for stop_screen_reader.
start_screen_reader() {
  reader_home=$(mktemp -d)
  export HOME=$reader_home XDG_CONFIG_HOME=$reader_home/.config
  export XDG_DATA_HOME=$reader_home/.local/share XDG_CACHE_HOME=$reader_home/.cache
  export XDG_RUNTIME_DIR=$reader_home/run GSETTINGS_BACKEND=memory
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/speech-dispatcher"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
  start_accessibility_bus
  no_key_repeat
  speech-dispatcher --run-single --timeout 0 >"$reader_home/speech-dispatcher.log" 2>&1 &
  speech_pid=$!
  wait_for "speech-dispatcher's socket" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"
  orca_debug=$reader_home/orca.debug
  # Orca writes its debug file in blocks; the tests read it as Orca runs.
  mkdir "$reader_home/orca"
  cat >"$reader_home/orca/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
  speech_mark=0
  # Orca ends at once while another Orca of the same user runs, as another
  # suite's may on a shared machine; it is started again once that one has
  # gone, for up to 90 seconds.
  local deadline=$((SECONDS + 90))
  while :; do
    # Orca speaks its own words, roles and messages in the locale's
    # language; the tests read them in English, whatever the locale.
    LC_ALL=C.UTF-8 orca --debug-file "$orca_debug" --user-prefs "$reader_home/orca" \
      >"$reader_home/orca.log" 2>&1 &
    orca_pid=$!
    wait_for "Orca to start or refuse" orca_started_or_ended
    spoken_in_order "Screen reader on." >/dev/null 2>&1 && break
    ((SECONDS < deadline)) || fail "Orca did not start: $(cat "$reader_home/orca.log")"
    while pgrep -u "$(id -u)" -x orca >/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
  done
  expect_spoken "that it runs" "Screen reader on."
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Has the X server repeat no held key, so that a key held down while Orca
# speaks stays one keystroke. Through Xlib, in Debian's own interpreter.
no_key_repeat() {
  /usr/bin/python3 -c '
import ctypes
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
if not display:
    raise SystemExit("no X display")
xlib.XAutoRepeatOff(display)
xlib.XCloseDisplay(display)
' || fail "the X server's key repeat could not be switched off"
}

orca_started_or_ended() {
  spoken_in_order "Screen reader on." || ! kill -0 "$orca_pid" 2>/dev/null
}

# Orca may hang on its way out once speech is gone; nothing it leaves
# outlives the private session, so it is killed outright.
stop_screen_reader() {
  local pid
  if [[ -n ${orca_pid:-} ]]; then
    kill -KILL "$orca_pid" 2>/dev/null || true
    wait "$orca_pid" 2>/dev/null || true
  fi
  for pid in ${speech_pid:-} ${launcher_pid:-} ${bus_pid:-}; do
    kill "$pid" 2>/dev/null || true
  done
  if [[ -n ${reader_home:-} ]]; then rm -rf "$reader_home"; fi
}

# Ends the program, the screen reader if one runs, and the buses: the
# tests' EXIT trap.
end_session() {
  if [[ -n ${program_pid:-} ]]; then kill "$program_pid" 2>/dev/null || true; fi
  stop_screen_reader
  wait 2>/dev/null || true
}

# The test's AT-SPI client beside it, in Debian's own interpreter, which has
# the AT-SPI bindings.
client() { /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$@"; }

spoken_in_order() {
  /usr/bin/python3 "$spoken_py" "$orca_debug" find "$speech_mark" "$@"
}

# expect_spoken DESCRIPTION UTTERANCE...: waits until Orca has spoken the
# utterances in this order, after those an earlier expectation met; others
# may come between.
expect_spoken() {
  local what=$1
  shift
  if ! wait_for_spoken "$@"; then
    echo "--- Orca said since then:" >&2
    /usr/bin/python3 "$spoken_py" "$orca_debug" since "$speech_mark" >&2
    fail "Orca did not say $what: $*"
  fi
  speech_mark=$(spoken_in_order "$@")
}

# Polls for up to 30 seconds, as wait_for does.
wait_for_spoken() {
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    spoken_in_order "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  spoken_in_order "$@" >/dev/null 2>&1
}

# close_box_with KEY DESCRIPTION UTTERANCE...: presses KEY, which closes a
# box, and lets it go only once Orca has spoken the utterances, as
# expect_spoken waits for them. A key that reaches Orca between the box's
# going and the window's activation makes Orca take the window that is
# active by then for the one it knows already: it then passes over the
# window's activation and says only the focused control. A key let go at
# once may reach it just then, when the machine is busy.
close_box_with() {
  local key=$1
  shift
  xdotool keydown "$key"
  expect_spoken "$@"
  xdotool keyup "$key"
}

# expect_box_spoken TITLE TEXT BUTTON: a box's title, its text and its
# focused button, the text said once.
expect_box_spoken() {
  local title=$1 text=$2 button=$3 from=$speech_mark times
  expect_spoken "the box $title" "$title" "$text" "$button"
  times=$(/usr/bin/python3 "$spoken_py" "$orca_debug" count "$from" "$speech_mark" "$text")
  [[ $times == 1 ]] || fail "Orca said the text of the box $title $times times"
}
