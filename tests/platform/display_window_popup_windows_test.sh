#!/usr/bin/env bash
# Pop-up windows in the real window under a window manager, run under
# tests/support/with_xvfb.sh --wm, with real X input (xdotool):
# - the text colour picker (a dialog without a caption) is a pop-up: override-redirect, a
#   child of the root with no frame of the window manager's around it, typed to as a pop-up
#   menu; a press outside it, on the main window or on the bare desktop, closes it and leaves
#   the colour as it was;
# - the chart kind list of the chart properties dialog, longer than its room, has a scroll
#   bar and scrolls with the wheel to its last kinds, of which a click picks the pie (and the
#   keys pick too); a press outside it closes the list and leaves the dialog open: on the main
#   window, on the bare desktop, on another program's window (xmessage's).
# With QUILN_TEST_SHOTS set to a folder, the screenshots are kept there.
#
#   with_xvfb.sh --wm display_window_popup_windows_test.sh QUILN_HOST LIBQUILN
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2

source "$support/x_windows.sh"
start_window_test popup-windows xdotool xwininfo xprop xmessage import compare convert

keep() { [[ -z ${QUILN_TEST_SHOTS:-} ]] || cp "$1" "$QUILN_TEST_SHOTS/$2"; }
root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
# A pop-up's id once it shows: a top window of the host's without a title, other than those
# given, that the window manager left alone. Says why on standard error and fails otherwise.
popup_window() {
  local w
  w=$(find_untitled_window "$@") || return 1
  xwininfo -id "$w" | grep -q 'Override Redirect State: yes' || { echo "the pop-up $w is not override-redirect" >&2; return 1; }
  [[ $(xwininfo -children -id "$w" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') == "$root" ]] ||
    { echo "the pop-up $w was framed by the window manager" >&2; return 1; }
  xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU ||
    { echo "the pop-up $w is not typed as one: $(xprop -id "$w" _NET_WM_WINDOW_TYPE)" >&2; return 1; }
  echo "$w"
}
is_open() { xwininfo -id "$1" >/dev/null 2>&1 && xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
wait_closed() {
  for _ in $(seq $tries); do is_open "$1" || return 0; sleep 0.1; done
  fail "$2"
}

printf 'InsertString "原文abc"\nInsertChart\nFileSave "doc.qln"\n' >make.qhs
timeout 120 "$host" run make.qhs | grep -q '^FileSave => TRUE$' || fail "the document was not made"
colour_of_text() {
  printf 'FileOpen "doc.qln" 0\nEditSelectAll\nGetCharColor\n' >read.qhs
  timeout 120 "$host" run read.qhs | sed -n 's/^GetCharColor => //p'
}
before=$(colour_of_text)

timeout 300 "$host" window --size 1250x700 doc.qln >out.txt 2>err.txt &
pid=$!
main=$(find_window "doc.qln — Quiln")
# Another program's window, out of the way of the host's: a press on it is a press outside.
xmessage -geometry +900+800 "another program" 2>/dev/null &
other_pid=$!
other=$(find_window xmessage) || fail "the other program's window did not show"
focus "$main"
xdotool key ctrl+a

# A press at one of the places outside the pop-ups: on_main (set below), on_desktop (the bare
# desktop: the root window, bottom right), on_other (the other program's window).
on_desktop="1275 1019"
eval "$(xdotool getwindowgeometry --shell "$other")"
on_other="$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
press_on() {
  local at=on_$1
  xdotool mousemove ${!at}
  sleep 0.3
  if [[ $1 == desktop ]]; then
    eval "$(xdotool getmouselocation --shell)"
    [[ $WINDOW == $((root)) ]] || fail "the desktop's corner is covered by window $WINDOW"
  fi
  xdotool click 1
}

# ---- the colour picker: a pop-up, closed by a press outside it ----
eval "$(xdotool getwindowgeometry --shell "$main")"
on_main="$((X + 600)) $((Y + 500))"
for place in main desktop; do
  xdotool mousemove --window "$main" 603 11 click 1
  picker=$(popup_window) || fail "the colour picker is no pop-up"
  [[ $(xdotool getwindowfocus) == $((picker)) ]] || fail "the colour picker did not take the keyboard"
  if [[ $place == main ]]; then
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$main")"
    import -window root -crop "700x200+$((X > 30 ? X - 30 : 0))+$((Y > 30 ? Y - 30 : 0))" +repage colour.png
    keep colour.png popup-colour.png
  fi
  press_on $place
  wait_closed "$picker" "a press on the $place outside the colour picker left it open"
  [[ $(colour_of_text) == "$before" ]] || fail "the press on the $place outside the picker coloured the text"
  focus "$main"
done

# ---- the chart kind list ----
open_chart_properties "$main" 500 300
# The kind's drop-down stands at (219, 179) of the dialog's 471 x 252 dialog units, 81 wide.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
field_x=$((dw * 250 / 471)) field_y=$((dh * 179 / 252 + 6))
open_list() {
  xdotool mousemove --window "$dialog" "$field_x" "$field_y" click 1
  popup_window "$picker"
}
list=$(open_list) || fail "the kind list is no pop-up"
eval "$(xdotool getwindowgeometry --shell "$list")"
lx=$X ly=$Y lw=$WIDTH lh=$HEIGHT
import -window "$list" list-top.png
# The wheel over the list scrolls it down to its last kinds.
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2))
for _ in 1 2; do xdotool click 5; sleep 0.3; done
sleep 0.5
import -window "$list" list-end.png
changed=$(compare -metric AE list-top.png list-end.png null: 2>&1 || true)
((changed > 200)) || fail "the wheel did not scroll the kind list ($changed pixels changed)"
x0=$((dx < lx ? dx : lx)) y0=$((dy < ly ? dy : ly))
import -window root -crop "$((dw + 40))x$((ly + lh - y0 + 10))+$x0+$y0" +repage kinds.png
keep kinds.png popup-chart-kinds.png
# Its scroll bar: the list's right 17 pixels are the bar's grey, not the rows' white.
bar=$(convert list-end.png -crop "12x$((lh - 40))+$((lw - 14))+20" +repage -format '%[fx:int(255*mean)]' info:)
((bar < 240)) || fail "the kind list has no scroll bar (its right edge is white: $bar)"

# Its rows are 16 pixels high; the wheel stopped with the last of the twelve kinds at the
# bottom of the eight rows shown, so that the pie, the eleventh, is the seventh shown, and a
# click picks it.
import -window "$dialog" dialog-before.png
xdotool mousemove $((lx + 40)) $((ly + 1 + 6 * 16 + 8)) click 1
wait_closed "$list" "a click on a row left the kind list open"
sleep 0.5
import -window "$dialog" dialog-pie.png
keep dialog-pie.png popup-chart-pie.png
changed=$(compare -metric AE dialog-before.png dialog-pie.png null: 2>&1 || true)
((changed > 1000)) || fail "the kind clicked at the end of the list changed nothing in the dialog ($changed pixels)"
# The keys pick too: End and Enter, the last kind.
list=$(open_list) || fail "the kind list did not open again"
xdotool key End Return
wait_closed "$list" "Enter on a row left the kind list open"
sleep 0.5
import -window "$dialog" dialog-last.png
changed=$(compare -metric AE dialog-pie.png dialog-last.png null: 2>&1 || true)
((changed > 1000)) || fail "the last kind picked with the keys changed nothing in the dialog ($changed pixels)"

# A press outside the list closes it and leaves the dialog open.
eval "$(xdotool getwindowgeometry --shell "$main")"
on_main="$((X + 20)) $((Y + HEIGHT - 30))"
for place in main desktop other; do
  list=$(open_list) || fail "the kind list did not open again"
  press_on $place
  wait_closed "$list" "a press on the $place left the kind list open"
  is_open "$dialog" || fail "the press on the $place closed the dialog"
  if [[ $place == desktop ]]; then
    sleep 0.3
    import -window root -crop "$((dw + 40))x$((ly + lh - y0 + 10))+$x0+$y0" +repage closed.png
    keep closed.png popup-chart-list-closed.png
  fi
done

# 取消, at (442, 48) of the dialog units.
xdotool mousemove --window "$dialog" $((dw * 442 / 471)) $((dh * 48 / 252)) click 1
wait_gone "$dialog"
xdotool key ctrl+q 2>/dev/null || true
kill "$pid" "$other_pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
pid=
echo "the colour picker and the kind list are frameless pop-ups; a click picks the pie from the scrolled list; a press on the main window, the desktop or another program closes them"
