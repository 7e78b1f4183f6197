#!/usr/bin/env bash
# The host's window as a desktop program, run under tests/support/with_xvfb.sh with real X
# input (xdotool, xclip) and the close button's message (x_close_window, as a window
# manager sends it): the title names the opened file and marks unsaved changes; Ctrl+S
# saves to the file; the right-click menu opens over the window, stays open, and a choice
# made with the keys takes effect, Esc dismisses it; the selection is offered as PRIMARY and
# a middle click pastes PRIMARY; closing with unsaved changes asks
# first: "don't save" leaves the file as it was, Esc keeps the window open, "save" writes;
# AltGr on a German layout types its letters; a window without a file asks for a path on
# its first save.
# The file is read back each time by a headless run.
#
#   with_xvfb.sh display_window_desktop_test.sh QUILN_HOST LIBQUILN X_CLOSE_WINDOW
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2 close_window=$3

source "$support/x_windows.sh"
start_window_test desktop xdotool xwininfo xclip import compare convert setxkbmap iconv

printf 'InsertString "原文"\nFileSave "doc.qln"\n' >make.qhs
timeout 120 "$host" run make.qhs | grep -q '^FileSave => TRUE$' || fail "the document was not made"
# The ASCII characters of the file as the control reads it.
ascii_in_file() {
  printf 'FileOpen "doc.qln" 0\nStatisticsAscii\n' >read.qhs
  timeout 120 "$host" run read.qhs | sed -n 's/^StatisticsAscii => //p'
}

wait_exit() {
  local status=0
  for _ in $(seq $tries); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the host did not end after its window closed"
  wait "$pid" || status=$?
  pid=
  [[ $status -eq 0 ]] || fail "the host ended with status $status"
}
start() {
  timeout 200 "$host" window --size 800x600 doc.qln >out.txt 2>err.txt &
  pid=$!
  main=$(find_window "doc.qln — Quiln")
  xdotool windowfocus --sync "$main"
}
# The pixels of the window's region under the right-click that differ from before.
changed_pixels() {
  import -window "$main" now.png
  compare -metric AE -extract 140x200+300+200 before.png now.png null: 2>&1 || true
}

# Typing marks the title, Ctrl+S saves to the file and clears the mark.
start
xdotool type --delay 30 abc
wait_title "$main" "*doc.qln — Quiln"
xdotool key ctrl+s
wait_title "$main" "doc.qln — Quiln"
[[ $(ascii_in_file) == 3 ]] || fail "Ctrl+S did not write the typed text (the file has $(ascii_in_file) ASCII characters)"

# The selection is offered as PRIMARY, and a middle click pastes PRIMARY where it is pressed.
xdotool key ctrl+a
# (typed at the start of the document: "abc原文")
for _ in $(seq $tries); do [[ $(timeout 10 xclip -o -selection primary 2>/dev/null) == abc原文* ]] && break; sleep 0.1; done
[[ $(timeout 10 xclip -o -selection primary 2>/dev/null) == abc原文* ]] ||
  fail "the selection was not offered as PRIMARY (xclip read '$(timeout 10 xclip -o -selection primary 2>&1)')"
printf 'mid' | xclip -i -selection primary 2>/dev/null
xdotool mousemove --window "$main" 300 200 click 2
wait_title "$main" "*doc.qln — Quiln"
xdotool key ctrl+s
wait_title "$main" "doc.qln — Quiln"
[[ $(ascii_in_file) == 6 ]] || fail "the middle click did not paste PRIMARY (the file has $(ascii_in_file) ASCII characters)"

# The right-click menu opens over the window and stays; Esc dismisses it; with text on the
# desktop's clipboard its first item that can be chosen is 粘贴, which Enter chooses.
printf 'xyz' | xclip -i -selection clipboard 2>/dev/null
import -window "$main" before.png
for attempt in esc enter; do
  xdotool mousemove --window "$main" 300 200 click 3
  for _ in $(seq $tries); do [[ $(changed_pixels) -gt 500 ]] && break; sleep 0.1; done
  [[ $(changed_pixels) -gt 500 ]] || fail "no menu showed under the right-click"
  sleep 1
  [[ $(changed_pixels) -gt 500 ]] || fail "the menu closed by itself"
  if [[ $attempt == esc ]]; then
    xdotool key Escape
    for _ in $(seq $tries); do [[ $(changed_pixels) -lt 50 ]] && break; sleep 0.1; done
    [[ $(changed_pixels) -lt 50 ]] || fail "Esc left the menu showing"
  else
    xdotool key Down Return
  fi
done
wait_title "$main" "*doc.qln — Quiln"
xdotool key ctrl+s
wait_title "$main" "doc.qln — Quiln"
[[ $(ascii_in_file) == 9 ]] || fail "the menu's 粘贴 did not paste xclip's text (the file has $(ascii_in_file) ASCII characters)"
# Nothing unsaved: the window closes without a question.
"$close_window" "$main"
wait_exit

# Closing with unsaved changes asks. "不保存", the middle of the box's three buttons, leaves
# the file as it was. The button is found in a screenshot of the box: the lowest band of
# its middle column that differs from the box's background.
start
xdotool type --delay 30 q
wait_title "$main" "*doc.qln — Quiln"
"$close_window" "$main"
box=$(find_window Quiln "$main")
eval "$(xdotool getwindowgeometry --shell "$box")"
button_rows=
for _ in $(seq $tries); do
  import -window "$box" box.png
  column=$(convert box.png -crop "1x${HEIGHT}+$((WIDTH / 2))+0" +repage txt:- | awk 'NR > 1 { print $3 }')
  background=$(tail -n1 <<<"$column")
  button_rows=$(awk -v bg="$background" '$0 != bg { print NR - 1 }' <<<"$column" | tail -n 12)
  [[ -n $button_rows ]] && break
  sleep 0.1
done
[[ -n $button_rows ]] || fail "no button in the middle of the box"
row=$(sort -n <<<"$button_rows" | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
xdotool mousemove --window "$box" $((WIDTH / 2)) "$row" click 1
wait_exit
[[ $(ascii_in_file) == 9 ]] || fail "\"不保存\" changed the file (it has $(ascii_in_file) ASCII characters)"

# Esc keeps the window and the edits; asked again, Enter ("保存", the default) saves.
start
xdotool type --delay 30 s
wait_title "$main" "*doc.qln — Quiln"
"$close_window" "$main"
box=$(find_window Quiln "$main")
xdotool windowfocus --sync "$box"
xdotool key Escape
for _ in $(seq 50); do xdotool getwindowname "$box" >/dev/null 2>&1 || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null || fail "Esc in the question closed the window"
"$close_window" "$main"
box=$(find_window Quiln "$main")
xdotool windowfocus --sync "$box"
xdotool key Return
wait_exit
[[ $(ascii_in_file) == 10 ]] || fail "\"保存\" did not write the file (it has $(ascii_in_file) ASCII characters)"
# A window started without a file asks for a path on its first save, in a one-line dialog of
# the control's: the path typed there is saved to and named in the title.
timeout 200 "$host" window --size 800x600 >out.txt 2>err.txt &
pid=$!
main=$(find_window "Quiln")
xdotool windowfocus --sync "$main"
xdotool type --delay 30 new
wait_title "$main" "*Quiln"
xdotool key ctrl+s
ask=$(find_window "保存文档" "$main")
xdotool windowfocus --sync "$ask"
# SDL hands a window the keyboard 200 ms after the window system gives it the focus; keys
# before then go to the window that had it.
sleep 0.5
xdotool type --delay 30 "$work/new.qln"
xdotool key Return
wait_title "$main" "new.qln — Quiln"
"$close_window" "$main"
wait_exit
printf 'FileOpen "new.qln" 0\nStatisticsAscii\n' >read-new.qhs
[[ $(timeout 120 "$host" run read-new.qhs | sed -n 's/^StatisticsAscii => //p') == 3 ]] ||
  fail "the path given on the first save did not get the typed text"

# On a German layout the right Alt key is AltGr: AltGr+Q and AltGr+E type "@€", not Alt
# shortcuts.
setxkbmap de
start
xdotool key ISO_Level3_Shift+q ISO_Level3_Shift+e
wait_title "$main" "*doc.qln — Quiln"
xdotool key ctrl+s
wait_title "$main" "doc.qln — Quiln"
"$close_window" "$main"
wait_exit
setxkbmap us
printf 'FileOpen "doc.qln" 0\nExportFileTitle "doc.txt"\n' >text.qhs
timeout 120 "$host" run text.qhs >/dev/null
typed=$(iconv -f UTF-16 -t UTF-8 doc.txt)
[[ $typed == *@€* ]] || fail "AltGr+Q and AltGr+E did not type \"@€\": the document holds \"$typed\""
echo "the title, Ctrl+S, PRIMARY, the right-click menu, the question on closing and AltGr worked in the window"
