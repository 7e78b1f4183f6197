#!/usr/bin/env bash
# Tool tips and the chart's data grid in the host's real window, run under
# tests/support/with_xvfb.sh with real X input (xdotool) and screenshots from the X server:
# - the format bar's tip shows under the pointer resting on a button, and goes on a key, on
#   the pointer moving onto the page, on the pointer leaving the window and on a click;
# - in the chart properties dialog, typing after a click on a cell replaces the cell's text,
#   whether the cell was the focus cell (20, typed 65, is 65) or another (40, typed 7, is
#   7); the values reach the chart (read back from its HTML export).
#
#   with_xvfb.sh display_window_input_test.sh QUILN_HOST LIBQUILN X_CLOSE_WINDOW
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2 close_window=$3

source "$support/x_windows.sh"
start_window_test input xdotool xwininfo import compare iconv

printf 'InsertChart\nFileSave "chart.qln"\n' >make.qhs
timeout 120 "$host" run make.qhs | grep -q '^FileSave => TRUE$' || fail "the chart was not made"

timeout 300 "$host" window --size 800x600 chart.qln >out.txt 2>err.txt &
pid=$!
main=$(find_window "chart.qln — Quiln")
focus "$main"

# ---- the tip of the format bar's bold button, at (505, 10) of the window ----
# Where the tip shows below the button, against the window without it.
tip_area() { import -window "$main" -crop 60x24+500+28 +repage "$1"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
xdotool mousemove --window "$main" 300 450
sleep 0.5
tip_area without.png
# Waits until the tip shows (or, with "gone", has gone); fails with what should have done it.
wait_tip() {
  local pixels
  for _ in $(seq 100); do
    tip_area now.png
    pixels=$(differing without.png now.png)
    if [[ $1 == shown ]]; then [[ $pixels -gt 100 ]] && return 0; else [[ $pixels -eq 0 ]] && return 0; fi
    sleep 0.1
  done
  fail "$2"
}
show_tip() {
  xdotool mousemove --window "$main" 505 10
  sleep 0.1
  xdotool mousemove --window "$main" 506 11
  wait_tip shown "no tip showed under the pointer resting on the bold button"
}
tip_gone() { wait_tip gone "the tip stayed after $1"; }
show_tip
xdotool key Right
tip_gone "a key"
show_tip
xdotool mousemove --window "$main" 300 450
tip_gone "the pointer moved onto the page"
show_tip
xdotool mousemove 1275 1019
tip_gone "the pointer left the window"
show_tip
xdotool click 1 # bold on: nothing is selected, so only the format at the caret changes
tip_gone "a click"

# ---- the chart's data grid ----
open_chart_properties "$main" 250 250
# The grid stands at (5, 9) of the dialog's 471 x 252 dialog units; the focus cell (row 2,
# column 2, "20") is centred 131 x 54 pixels from there, the cell right of it 80 further.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
x=$((WIDTH * 5 / 471 + 131)) y=$((HEIGHT * 9 / 252 + 54))
xdotool mousemove --window "$dialog" "$x" "$y" click 1
sleep 0.5
xdotool type --delay 50 65
xdotool key Return
sleep 0.3
xdotool mousemove --window "$dialog" $((x + 80)) "$y" click 1
sleep 0.5
xdotool type --delay 50 7
xdotool key Return
sleep 0.3
# 确定, at (442, 16) of the dialog units.
xdotool mousemove --window "$dialog" $((WIDTH * 442 / 471)) $((HEIGHT * 16 / 252)) click 1
wait_gone "$dialog"
focus "$main"
xdotool key ctrl+s
wait_title "$main" "chart.qln — Quiln"
"$close_window" "$main"
for _ in $(seq $tries); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || fail "the host ended badly"
pid=

printf 'FileOpen "chart.qln" 0\nExportEHTML "%s" "%s"\n' "$work/page.htm" "$work/list.txt" >export.qhs
timeout 120 "$host" run export.qhs >/dev/null
data=$(iconv -f UTF-16 -t UTF-8 page.htm | tr '\n' ' ' | grep -o '%%[0-9:]*%%')
[[ $data == %%65:7:* ]] || fail "typing into the grid's cells did not replace their values: the chart holds $data"
echo "the tip went on a key, a move, leaving the window and a click; typing replaced the grid's cells ($data)"
