# Shared by the window tests run under with_xvfb.sh: finding the host's windows by title and
# waiting for them to go. Waits for conditions rather than for set times, generously, for a
# loaded machine. Needs `pid` (the host's process) set by the test.
tries=600 # of 0.1 s

# Every window of the host's with a name, as the server lists them: top windows and the
# client windows a window manager framed (a message box of SDL's had no class, so xdotool's
# own search passed it by).
top_windows() { xwininfo -root -tree 2>/dev/null | grep -v '(has no name)' | grep -o '^ *0x[0-9a-f]*'; }

# The id of a window of the host's with exactly this title, other than the ids given after
# it: a top window, or the client window a window manager framed.
find_window() {
  local title=$1 w
  shift
  for _ in $(seq $tries); do
    kill -0 "$pid" 2>/dev/null || { echo "the host ended while waiting for \"$title\"" >&2; return 1; }
    # The name compared as xdotool reads it.
    for w in $(top_windows); do
      [[ " $* " == *" $w "* ]] && continue
      [[ $(xdotool getwindowname "$w" 2>/dev/null) == "$title" ]] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  echo "no window \"$title\" showed" >&2
  return 1
}

wait_gone() {
  for _ in $(seq $tries); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window $1 stayed open" >&2
  return 1
}

# Waits until the window's title is the one given; fails the test when it stays another.
wait_title() {
  for _ in $(seq $tries); do
    [[ $(xdotool getwindowname "$1" 2>/dev/null) == "$2" ]] && return 0
    sleep 0.1
  done
  fail "the window's title stayed \"$(xdotool getwindowname "$1" 2>/dev/null)\", not \"$2\""
}

# Gives the window the focus. Keys go to a window SDL has given the keyboard, 200 ms after
# the window system did.
focus() {
  xdotool windowfocus --sync "$1"
  sleep 0.5
}

# Opens the chart's properties dialog: the chart at (X, Y) of the main window MAIN is chosen
# with a click, and its menu's last item (对象属性) opens the dialog, which takes the focus.
# Sets `dialog` to the dialog's id.
open_chart_properties() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
  xdotool click 3
  sleep 1
  xdotool key Up Return
  dialog=$(find_window "图表属性" "$1")
  focus "$dialog"
}

# The id of a top window of the host's without a title (a popup dialog of the control's),
# other than the ids given.
find_untitled_window() {
  local w
  for _ in $(seq $tries); do
    kill -0 "$pid" 2>/dev/null || { echo "the host ended while waiting for a popup" >&2; return 1; }
    for w in $(xwininfo -root -children 2>/dev/null | grep '(has no name): ("quiln-host"' | grep -o '^ *0x[0-9a-f]*'); do
      [[ " $* " == *" $w "* ]] && continue
      echo "$w"
      return 0
    done
    sleep 0.1
  done
  echo "no popup window showed" >&2
  return 1
}

# A window test's start: fails when one of the tools is missing; makes the test's own
# folder (NAME in its name), which becomes the current folder and goes at exit with the host
# still running; registers the control in a registry of that folder; `fail` says why the
# test failed with what the host printed on err.txt. Needs `host` and `library` set.
start_window_test() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup --tests installs it)" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/quiln-$name.XXXXXX")
  pid=
  trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  cd "$work"
  export QUILN_REGISTRY_DIR=$work/registry XDG_CONFIG_HOME=$work/config
  "$host" register "$library" >/dev/null
}
fail() { echo "$*" >&2; [[ -s err.txt ]] && { echo "the host said:" >&2; cat err.txt >&2; }; exit 1; }
