#!/usr/bin/env bash
# The host in a real window, run under tests/support/with_xvfb.sh: runs a script that
# types, presses keys and clicks through the screen (SDL's queue) and takes a screenshot
# from the X server, runs the same script headless, and compares: the same output lines
# and the same pixels.
# It also checks that the window mode refuses to run without a display server.
# Exact: the editor paints its own caret, which does not blink, and !clock before each
# picture lets the frame's idle updates run in both.
#
#   with_xvfb.sh display_window_test.sh QUILN_HOST LIBQUILN SCRIPT
set -euo pipefail
host=$1 library=$2 script=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/quiln-window.XXXXXX")
trap 'rm -rf "$work"' EXIT

export QUILN_REGISTRY_DIR=$work/registry XDG_CONFIG_HOME=$work/config
"$host" register "$library" >/dev/null

# Without a display server the window mode refuses and says why in one line, rather than
# showing a window nobody can see; a missing XDG_RUNTIME_DIR adds no warning to it.
refused=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 60 "$host" window >/dev/null \
   2>"$work/refusal.txt") || refused=$?
if [[ $refused -ne 1 || $(wc -l <"$work/refusal.txt") -ne 1 ]] || ! grep -q "no display server" "$work/refusal.txt"; then
  echo "without a display server the window mode did not refuse (status $refused):" >&2
  cat "$work/refusal.txt" >&2
  exit 1
fi

mkdir "$work/window" "$work/headless"
status=0
(cd "$work/window" && timeout 120 "$host" window --size 800x600 "$script" >out.txt 2>err.txt) || status=$?
(cd "$work/headless" && timeout 120 "$host" run "$script" >out.txt 2>err.txt) || status=$?
for mode in window headless; do
  if [[ -s $work/$mode/err.txt ]]; then
    echo "$mode run said:" >&2
    cat "$work/$mode/err.txt" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] || { echo "a run failed (status $status)" >&2; exit 1; }

if ! diff -u "$work/headless/out.txt" "$work/window/out.txt"; then
  echo "the window run printed other results than the headless run" >&2
  exit 1
fi
if grep -v '=> OK$\|=> TRUE$\|=> [0-9]*$' "$work/window/out.txt"; then
  echo "a line of the script did not succeed" >&2
  exit 1
fi

pictures=$(cd "$work/headless" && ls -- *.png)
[[ -n $pictures ]] || { echo "the script wrote no pictures" >&2; exit 1; }
for picture in $pictures; do
  # Both files come from the same PNG writer, so equal pixels give equal bytes.
  if ! cmp -s "$work/headless/$picture" "$work/window/$picture"; then
    differ=$(compare -metric AE "$work/headless/$picture" "$work/window/$picture" null: 2>&1 || true)
    echo "$picture: the window's screenshot differs from the headless picture in $differ pixels" >&2
    exit 1
  fi
done
# Typing changed the window: the pictures before and after are not the same.
if cmp -s "$work/window/before.png" "$work/window/after.png"; then
  echo "typing left the window as it was" >&2
  exit 1
fi

# Without a size the window starts wide enough for a page at 100 % beside the bars and the
# scroll bar, and three quarters of the screen high (this Xvfb's screen is 1280 x 1024).
# Its properties saved on the way out hold the window's size in HIMETRIC.
mkdir "$work/extent"
printf '!png start.png\n!close\n' >"$work/extent/start.qhs"
(cd "$work/extent" && timeout 120 "$host" window --properties control.props start.qhs >out.txt 2>err.txt) || {
  echo "the window without a size failed:" >&2; cat "$work/extent/err.txt" >&2; exit 1; }
read -r width height <<<"$(identify -format '%w %h' "$work/extent/start.png")"
# A page of the default paper (200 mm) with the desk's margins is 782 pixels at 100 %.
if [[ $height -ne 768 || $width -lt 800 || $width -gt 840 ]]; then
  echo "the window without a size started at ${width}x${height}, not at a page's width and 768 high" >&2
  exit 1
fi
himetric() { echo $(( ($1 * 2540 + 48) / 96 )); }
if ! grep -qx "_ExtentX=$(himetric "$width")" "$work/extent/control.props" ||
   ! grep -qx "_ExtentY=$(himetric "$height")" "$work/extent/control.props"; then
  echo "the saved properties do not hold the window's extent (${width}x${height}):" >&2
  cat "$work/extent/control.props" >&2
  exit 1
fi
echo "the window's screenshots equal the headless pictures:" $pictures "; a window without a size starts at ${width}x${height}"
