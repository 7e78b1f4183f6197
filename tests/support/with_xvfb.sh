#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb of its own, on a display number Xvfb picks
# itself, and stops the server afterwards. With --wm a window manager (openbox) runs on it
# too, as on a desktop: it places, stacks and focuses the windows. Fails (never skips) when
# Xvfb or openbox is missing: scripts/setup installs them.
#
#   with_xvfb.sh [--wm] COMMAND [ARG ...]
set -euo pipefail

wm=
if [[ ${1:-} == --wm ]]; then
  wm=1
  shift
  command -v openbox >/dev/null || { echo "openbox is missing (scripts/setup --tests installs it)" >&2; exit 1; }
fi

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing (scripts/setup installs the xvfb package)" >&2
  exit 1
fi

state=$(mktemp -d "${TMPDIR:-/tmp}/quiln-xvfb.XXXXXX")
xvfb= manager=
cleanup() {
  [[ -n $manager ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$state"
}
trap cleanup EXIT

# Generous waits, for a loaded machine; the loop ends as soon as the number is there.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$state/display" 2>"$state/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
  [[ -s $state/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$state/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s $state/display ]] || { echo "Xvfb gave no display number in 30 s" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$state/display")"
if [[ -n $wm ]]; then
  # Its own empty configuration folder, so that no user's settings take part; it is up
  # once it names itself on the root window (_NET_SUPPORTING_WM_CHECK).
  XDG_CONFIG_HOME=$state/config openbox --sm-disable >"$state/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$manager" 2>/dev/null || { echo "openbox did not start:" >&2; cat "$state/openbox.log" >&2; exit 1; }
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "openbox did not take the display in 30 s" >&2; exit 1; }
fi
"$@"
