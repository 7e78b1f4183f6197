#!/usr/bin/env bash
# The drop-downs of the format bar and the symbols button of the insert bar in the real
# window, run under tests/support/with_xvfb.sh with real X input (xdotool): the text colour
# drop-down opens the colour picker in a window of its own at its place over the main
# window and the alignment drop-down its menu over the window; each stays open, and a choice
# made with the mouse takes effect; the Ω button opens the symbols palette above the insert
# bar, whose symbol is inserted. Screenshots find what shows;
# the saved file, read back by a headless run, shows what took effect.
#
#   with_xvfb.sh display_window_popups_test.sh QUILN_HOST LIBQUILN
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2

source "$support/x_windows.sh"
start_window_test popups xdotool xwininfo import compare convert iconv

printf 'InsertString "原文abc"\nFileSave "doc.qln"\n' >make.qhs
timeout 120 "$host" run make.qhs | grep -q '^FileSave => TRUE$' || fail "the document was not made"
# What a headless run of the member says of the saved file, with the whole text selected.
member_of_file() {
  printf 'FileOpen "doc.qln" 0\nEditSelectAll\n%s\n' "$1" >read.qhs
  timeout 120 "$host" run read.qhs | sed -n "s/^$1 => //p"
}
text_of_file() {
  printf 'FileOpen "doc.qln" 0\nExportFileTitle "doc.txt"\n' >text.qhs
  timeout 120 "$host" run text.qhs >/dev/null
  iconv -f UTF-16 -t UTF-8 doc.txt
}

# Saves what the choice (named in $1) changed.
save() {
  for _ in $(seq $tries); do [[ $(xdotool getwindowname "$main" 2>/dev/null) == "*doc.qln — Quiln" ]] && break; sleep 0.1; done
  [[ $(xdotool getwindowname "$main" 2>/dev/null) == "*doc.qln — Quiln" ]] || fail "$1 changed nothing in the document"
  focus "$main"
  xdotool key ctrl+s
  wait_title "$main" "doc.qln — Quiln"
}
# The colour of a pixel of a window's screenshot, as a COLORREF (red in the low byte).
colorref_at() {
  import -window "$1" shot.png
  convert shot.png -crop "1x1+$2+$3" -format '%[fx:int(255*r)+256*int(255*g)+65536*int(255*b)]' info:
}

# A popup's place from the main window's: "X Y WIDTH HEIGHT".
placement() {
  local mx my
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mx=$X my=$Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((X - mx)) $((Y - my)) $WIDTH $HEIGHT"
}

# The format bar's buttons in a window of this width: the text colour's drop-down arrow,
# the alignment's drop-down arrow; the insert bar's Ω at the bottom.
timeout 300 "$host" window --size 1250x700 doc.qln >out.txt 2>err.txt &
pid=$!
main=$(find_window "doc.qln — Quiln")
focus "$main"
[[ $(member_of_file GetParaFormat) == 4 ]] || fail "the test document is not justified to begin with"
# The whole text selected: its highlight shows. Ctrl+A again does no harm if a busy machine
# let the first reach the window before SDL gave it the keyboard.
import -window "$main" unselected.png
selected_pixels() {
  import -window "$main" now.png
  compare -metric AE -extract 1250x500+0+60 unselected.png now.png null: 2>&1 || true
}
for _ in $(seq 60); do
  xdotool key ctrl+a
  [[ $(selected_pixels) -gt 100 ]] && break
  sleep 0.5
done
[[ $(selected_pixels) -gt 100 ]] || fail "Ctrl+A showed no selection"

# The text colour: the picker opens in a window of its own and stays; a click on one of its
# colours colours the selected text with it.
xdotool mousemove --window "$main" 603 11 click 1
picker=$(find_untitled_window)
sleep 1
xwininfo -id "$picker" >/dev/null 2>&1 || fail "the colour picker closed by itself"
# It opens under the format bar at the window's left edge, not in the middle of the screen.
# A loaded machine may show it first and then place and draw it: waited for.
picker_placed() { read -r px py _ _ <<<"$(placement "$picker")"; ((px >= 0 && px < 20 && py > 15 && py < 60)); }
for _ in $(seq $tries); do picker_placed && break; sleep 0.1; done
picker_placed || fail "the colour picker opened at $px,$py of the window"
cell_x=59 cell_y=46
for _ in $(seq $tries); do
  chosen=$(colorref_at "$picker" $cell_x $cell_y)
  [[ $chosen != 0 && $chosen != 16777215 ]] && break
  sleep 0.1
done
[[ $chosen != 0 && $chosen != 16777215 ]] || fail "no colour under the picker's cell ($chosen)"
xdotool mousemove --window "$picker" $cell_x $cell_y click 1
wait_gone "$picker"
save "the colour chosen in the picker"
[[ $(member_of_file GetCharColor) == "$chosen" ]] ||
  fail "the text's colour is $(member_of_file GetCharColor), not the colour $chosen clicked in the picker"

# The alignment: the menu shows its pictures below the arrow over the window and stays; a
# click on its third picture centres the paragraph.
import -window "$main" before.png
changed_pixels() {
  import -window "$main" now.png
  compare -metric AE -extract 90x80+590+22 before.png now.png null: 2>&1 || true
}
xdotool mousemove --window "$main" 633 11 click 1
for _ in $(seq $tries); do [[ $(changed_pixels) -gt 500 ]] && break; sleep 0.1; done
[[ $(changed_pixels) -gt 500 ]] || fail "no alignment menu showed under its arrow"
sleep 1
[[ $(changed_pixels) -gt 500 ]] || fail "the alignment menu closed by itself"
xdotool mousemove --window "$main" 623 74 click 1
save "the alignment menu's choice"
[[ $(member_of_file GetParaFormat) == 3 ]] || fail "the menu's third picture did not centre the paragraph"

# The symbols: Ω opens the palette in a window of its own, which stays; a click on its ©
# inserts it at the caret.
focus "$main"
xdotool key ctrl+End
xdotool mousemove --window "$main" 484 688 click 1
palette=$(find_untitled_window)
sleep 1
xwininfo -id "$palette" >/dev/null 2>&1 || fail "the symbols palette closed by itself"
# It opens just above the insert bar.
palette_placed() { read -r px py _ ph <<<"$(placement "$palette")"; ((py + ph <= 680 && py + ph > 600)); }
for _ in $(seq $tries); do palette_placed && break; sleep 0.1; done
palette_placed || fail "the symbols palette opened at $px,$py of the window, not above Ω"
xdotool mousemove --window "$palette" 208 66 click 1
wait_gone "$palette"
save "the symbol chosen in the palette"
[[ $(text_of_file) == "原文abc©"* ]] || fail "the palette's © was not inserted: the document holds \"$(text_of_file)\""

xdotool key ctrl+q 2>/dev/null || true
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
pid=
echo "the colour picker, the alignment menu and the symbols palette opened, stayed and chose"
