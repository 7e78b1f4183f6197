#!/usr/bin/env bash
# Dialogs and message boxes in the real window as a user sees them on a desktop, run under
# tests/support/with_xvfb.sh --wm (a window manager places, stacks and focuses the windows),
# with real X input (xdotool) and screenshots (import):
# - the font, document settings and print dialogs open as the main window's dialogs
#   (transient for it) and show the value each drop-down holds in its closed field, one row
#   high; a drop-down near the settings dialog's bottom drops its list past the dialog's
#   edge, and a row clicked there is the value shown;
# - a click on the main window while the font dialog is open leaves the dialog in front
#   with the keyboard: the keys typed next reach it (Esc closes it);
# - once the document settings dialog is closed with Esc, and the print dialog cancelled
#   with Esc, the keys typed on the main window reach the page without a click on it;
# - the question on closing with unsaved changes is a box of ours, transient for the main
#   window, with the keyboard as it shows, whose buttons answer with the keys: Esc cancels,
#   Tab then Enter is 不保存.
# With QUILN_TEST_SHOTS set to a folder, the screenshots are kept there.
#
#   with_xvfb.sh --wm display_window_modal_test.sh QUILN_HOST LIBQUILN
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2

source "$support/x_windows.sh"
start_window_test modal xdotool xwininfo xprop import convert compare

keep() { [[ -z ${QUILN_TEST_SHOTS:-} ]] || cp "$1" "$QUILN_TEST_SHOTS/"; }
# Where a window's client area is on the screen, as X, Y, WIDTH and HEIGHT (xwininfo's; a
# window manager's frame is not counted).
geometry() {
  eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)/X=\1/p; s/^ *Absolute upper-left Y: *\(-*[0-9]*\)/Y=\1/p;
    s/^ *Width: *\([0-9]*\)/WIDTH=\1/p; s/^ *Height: *\([0-9]*\)/HEIGHT=\1/p')"
}
# The window the window manager keeps the dialog above.
owner_of() { xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*$'; }
# Dark pixels (text) in a box "X Y W H" of a screenshot.
ink_in() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 45% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
# A dialog of the main window: its id once it shows, transient for the main window.
dialog_of_main() {
  local dialog
  dialog=$(find_window "$1" "$main")
  sleep 0.5
  [[ $(owner_of "$dialog") == "$(printf '0x%x' "$main")" ]] ||
    fail "the dialog \"$1\" is not transient for the main window ($(xprop -id "$dialog" WM_TRANSIENT_FOR))"
  echo "$dialog"
}
# The closed field of a drop-down at (X, Y) of a template of W x H dialog units, CW units
# wide: its screenshot holds the value's text, and its frame is one row high.
check_field() {
  local dialog=$1 shot=$2 w=$3 h=$4 x=$5 y=$6 cw=$7 what=$8
  geometry "$dialog"
  import -window "$dialog" "$shot"
  keep "$shot"
  local px=$((x * WIDTH / w + 3)) py=$((y * HEIGHT / h)) pw=$((cw * WIDTH / w - 24)) row=$((HEIGHT * 14 / h))
  # The field's height, from its frame: the dark rows of a column through its arrow box
  # (right of the arrow), from its top down; a tall box went on far below its row.
  local column=$((px + pw + 18)) rows
  rows=$(convert "$shot" -crop "1x$((row * 4))+$column+$((py - 4))" +repage -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\): (\([0-9]*\),.*/\1 \2/p' | awk '$2 < 200 {print $1}')
  local top bottom
  top=$(head -n1 <<<"$rows") bottom=$(awk -v t="$top" '$1 > t + 2' <<<"$rows" | head -n1)
  [[ -n $top && -n $bottom ]] || fail "the $what's field has no frame at column $column"
  ((bottom - top <= row)) || fail "the $what's field is $((bottom - top + 1)) pixels high, more than a row ($row)"
  # Inside the frame, the value's text: pixels of other colours than the field's own.
  local text
  text=$(convert "$shot" -crop "${pw}x$((bottom - top - 3))+$px+$((py - 4 + top + 2))" +repage -format %c histogram:info:- |
    awk '{n = $1 + 0; total += n; if (n > most) most = n} END {print total - most}')
  ((text > 30)) || fail "the $what shows no value in its field ($text pixels of text)"
}

# After each of the settings and print dialogs the window runs on for a while, for the keys
# typed then; the count of letters says whether they reached the page.
cat >modal.qhs <<'SCRIPT'
InsertString "原文"
CharAttr
FileSetup
!clock 4000
StatisticsAscii
FilePrint
!clock 4000
StatisticsAscii
!close
!close
SCRIPT
timeout 300 "$host" window --size 800x600 modal.qhs >out.txt 2>err.txt &
pid=$!
main=$(find_window "*Quiln")

# The font dialog: the faces and the size show in their fields.
font=$(dialog_of_main "字体")
check_field "$font" font.png 240 170 47 7 103 "Chinese face"
check_field "$font" font.png 240 170 47 43 103 "size"

# A click on the main window: the dialog stays in front and takes the keys.
xdotool mousemove --window "$main" 40 300 click 1
focused() { (($(xdotool getwindowfocus -f 2>/dev/null || echo 0) == $1)); }
for _ in $(seq $tries); do focused "$font" && break; sleep 0.1; done
focused "$font" ||
  fail "the font dialog did not take the keyboard back after the click on the main window (focus: $(xdotool getwindowfocus -f))"
xdotool key Escape
wait_gone "$font"

settings=$(dialog_of_main "文件设置")
check_field "$settings" settings.png 330 248 13 19 141 "paper list"
check_field "$settings" settings.png 330 248 52 156 102 "page number's face"
# The page number's size drops its list in a pop-up of its own, past the dialog's bottom;
# its second row, clicked, is the size shown.
geometry "$settings"
dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
xdotool mousemove --window "$settings" $((100 * dw / 330)) $((180 * dh / 248)) click 1
list=$(find_untitled_window)
geometry "$list"
((Y + HEIGHT > dy + dh)) || fail "the dropped list (${WIDTH}x$HEIGHT+$X+$Y) stays inside the dialog (${dw}x$dh+$dx+$dy)"
((Y >= dy + 174 * dh / 248 && X <= dx + 60 * dw / 330)) || fail "the dropped list stands at $X,$Y, not under its field"
import -window root dropped.png
keep dropped.png
import -window "$settings" before.png
xdotool mousemove --window "$list" 20 $((HEIGHT * 3 / 14)) click 1
wait_gone "$list"
sleep 0.5
import -window "$settings" after.png
changed=$(compare -metric AE -extract "$((100 * dw / 330))x$((12 * dh / 248))+$((52 * dw / 330))+$((174 * dh / 248))" before.png after.png null: 2>&1 || true)
((changed > 20)) || fail "the size chosen in the list did not show in the field ($changed pixels changed)"
# Near the screen's bottom the list drops above its field; Esc closes it, and the dialog
# stays.
screen_height=$(xwininfo -root | sed -n 's/^ *Height: *//p')
xdotool windowmove "$settings" "$dx" $((screen_height - 186 * dh / 248 - 8))
for _ in $(seq $tries); do geometry "$settings"; ((Y > dy + 100)) && break; sleep 0.1; done
dy=$Y
field_top=$((dy + 174 * dh / 248))
((field_top + 160 > screen_height)) || fail "the settings dialog could not be moved near the screen's bottom (at $dy)"
xdotool mousemove --window "$settings" $((100 * dw / 330)) $((180 * dh / 248)) click 1
list=$(find_untitled_window)
geometry "$list"
((Y + HEIGHT <= field_top + 2 && Y + HEIGHT >= field_top - 4)) ||
  fail "the list near the screen's bottom stands at $X,$Y (${WIDTH}x$HEIGHT), not above its field at $field_top"
import -window root above.png
keep above.png
xdotool windowfocus --sync "$settings"
xdotool key Escape
wait_gone "$list"
sleep 0.5
xwininfo -id "$settings" >/dev/null 2>&1 || fail "Esc in the dropped list closed the dialog too"
xdotool windowfocus --sync "$settings"
xdotool key Escape
wait_gone "$settings"
# Typed on the main window, not clicked: the page has the keys again.
focus "$main"
xdotool type --delay 40 abc
sleep 1
import -window "$main" typed.png
keep typed.png

print=$(dialog_of_main "打印")
check_field "$print" print.png 240 150 47 7 133 "printer list"
xdotool windowfocus --sync "$print"
xdotool key Escape
wait_gone "$print"
focus "$main"
xdotool type --delay 40 de

# The question on closing: Esc cancels it and the window stays; asked again, Tab moves to
# 不保存 and Enter presses it.
box=$(dialog_of_main "Quiln")
import -window "$box" box.png
keep box.png
(($(ink_in box.png 0 0 "$(identify -format %w box.png)" "$(identify -format %h box.png)") > 200)) ||
  fail "the close question shows no text"
# It has the keyboard as it shows.
for _ in $(seq $tries); do focused "$box" && break; sleep 0.1; done
focused "$box" || fail "the close question does not have the keyboard (focus: $(xdotool getwindowfocus -f))"
xdotool key Escape
wait_gone "$box"
box=$(dialog_of_main "Quiln")
xdotool windowfocus --sync "$box"
xdotool key Tab Return

status=0
wait "$pid" || status=$?
pid=
expected='InsertString => TRUE
CharAttr => TRUE
FileSetup => TRUE
!clock => OK
StatisticsAscii => 3
FilePrint => -
!clock => OK
StatisticsAscii => 5
!close => OK
!close => OK'
if [[ $status -ne 0 || -s err.txt || $(cat out.txt) != "$expected" ]]; then
  echo "the window run (status $status) printed:" >&2
  cat out.txt >&2
  echo "expected:" >&2
  echo "$expected" >&2
  fail "the dialogs were not answered as the keys said, or the keys typed after them went astray"
fi
echo "the dialogs showed their values, stayed in front with the keys, gave the keys back to the page and the close question answered"
