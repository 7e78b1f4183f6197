#!/usr/bin/env bash
# Another program's file in the host's window, and files the window cannot open, run under
# tests/support/with_xvfb.sh with real X input (xdotool) and the close button's message
# (x_close_window):
# - a Word file (made here by LibreOffice) and an RTF file are opened with `window --open`,
#   typed into and saved, the one with Ctrl+S, the other with 保存 on closing: each first
#   save asks for the path, proposing the .qln beside the file, and the window's file is
#   the .qln from then on (the next Ctrl+S asks nothing). The originals stay byte for byte
#   what they were, and the native reader opens each .qln with the edit in it;
# - a .qln that exists is replaced only when the user says so: declined, the path is asked
#   for again, and a name typed without an extension gets .qln;
# - `window --open` of a missing file, a folder and a file that is no document tells the
#   user in a message box and ends with 1 once the box is closed; `window` of a missing
#   file says there is no such file.
# Files are read back by headless runs.
#
#   with_xvfb.sh display_window_saving_test.sh QUILN_HOST LIBQUILN X_CLOSE_WINDOW
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2 close_window=$3

source "$support/x_windows.sh"
start_window_test saving xdotool xwininfo soffice cmp

# The Word file, made by a real word processor; the RTF file, written here.
printf 'Quarterly report\n' >report.txt
soffice --headless --norestore --nolockcheck "-env:UserInstallation=file://$work/profile" \
  --convert-to 'doc:MS Word 97' report.txt >soffice.log 2>&1 || fail "LibreOffice made no Word file: $(cat soffice.log)"
[[ -s report.doc ]] || fail "LibreOffice made no Word file: $(cat soffice.log)"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Memo for all\\par}\n' >memo.rtf
mkdir originals
cp report.doc memo.rtf originals/

# The ASCII characters the control reads in a file.
ascii_in() {
  printf 'FileOpen "%s" 0\nStatisticsAscii\n' "$1" >read.qhs
  timeout 120 "$host" run read.qhs | sed -n 's/^StatisticsAscii => //p'
}
doc_chars=$(ascii_in report.doc) rtf_chars=$(ascii_in memo.rtf)
[[ $doc_chars -gt 0 && $rtf_chars -gt 0 ]] || fail "the control did not read the files made ($doc_chars, $rtf_chars)"

# Waits for the host to end; fails unless it ended with the status given.
wait_exit() {
  local want=$1 status=0
  for _ in $(seq $tries); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the host did not end"
  wait "$pid" || status=$?
  pid=
  [[ $status -eq $want ]] || fail "the host ended with status $status, not $want"
}
start() {
  timeout 200 "$host" window --open "$1" >out.txt 2>err.txt &
  pid=$!
  main=$(find_window "$1 — Quiln")
  focus "$main"
}
# The one-line path dialog: what it proposes is selected, so typing replaces it.
answer_path() {
  local ask
  ask=$(find_window "保存文档" "$main" "$@")
  focus "$ask"
  [[ -z $typed ]] || xdotool type --delay 30 "$typed"
  xdotool key Return
  wait_gone "$ask"
}

# The Word file: Ctrl+S asks, the proposal (report.qln) is taken, and the next Ctrl+S saves
# to it without asking.
start report.doc
xdotool type --delay 30 abc
wait_title "$main" "*report.doc — Quiln"
xdotool key ctrl+s
typed='' answer_path
wait_title "$main" "report.qln — Quiln"
# (Without a window manager nothing gives the focus back when the dialog goes.)
focus "$main"
xdotool type --delay 30 d
wait_title "$main" "*report.qln — Quiln"
xdotool key ctrl+s
wait_title "$main" "report.qln — Quiln"
"$close_window" "$main"
wait_exit 0
cmp -s report.doc originals/report.doc || fail "saving changed the Word file"
[[ $(ascii_in report.qln) == $((doc_chars + 4)) ]] ||
  fail "report.qln does not hold the edit: $(ascii_in report.qln) ASCII characters, not $((doc_chars + 4))"

# The RTF file: 保存 (Enter, the default) in the question on closing asks for the path too.
start memo.rtf
xdotool type --delay 30 xy
wait_title "$main" "*memo.rtf — Quiln"
"$close_window" "$main"
box=$(find_window Quiln "$main")
focus "$box"
xdotool key Return
typed='' answer_path "$box"
wait_exit 0
cmp -s memo.rtf originals/memo.rtf || fail "saving changed the RTF file"
[[ $(ascii_in memo.qln) == $((rtf_chars + 2)) ]] ||
  fail "memo.qln does not hold the edit: $(ascii_in memo.qln) ASCII characters, not $((rtf_chars + 2))"

# report.qln exists: the user is asked before it is replaced; declined (Esc), the path is
# asked for again, and "copy" is saved as copy.qln.
cp report.qln originals/report.qln
start report.doc
xdotool type --delay 30 z
wait_title "$main" "*report.doc — Quiln"
xdotool key ctrl+s
ask=$(find_window "保存文档" "$main")
focus "$ask"
xdotool key Return
box=$(find_window Quiln "$main" "$ask")
focus "$box"
xdotool key Escape
wait_gone "$box"
typed=copy answer_path "$ask"
wait_title "$main" "copy.qln — Quiln"
"$close_window" "$main"
wait_exit 0
cmp -s report.qln originals/report.qln || fail "report.qln was replaced though the user declined"
cmp -s report.doc originals/report.doc || fail "the second save changed the Word file"
[[ $(ascii_in copy.qln) == $((doc_chars + 1)) ]] ||
  fail "copy.qln does not hold the edit: $(ascii_in copy.qln) ASCII characters, not $((doc_chars + 1))"

# Files the window cannot open: a box says why, and the host ends with 1 once it is closed.
# (The box is the smaller of the two windows titled "Quiln".)
find_box() {
  local w
  for _ in $(seq $tries); do
    kill -0 "$pid" 2>/dev/null || fail "the host ended before it said why it could not open $1"
    for w in $(top_windows); do
      [[ $(xdotool getwindowname "$w" 2>/dev/null) == Quiln ]] || continue
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [[ $WIDTH -lt 600 ]] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  fail "no message box said why $1 could not be opened"
}
mkdir folder
head -c 4000 /dev/urandom >junk.doc
declare -A said=([missing.doc]="找不到文件“missing.doc”" [folder]="“folder”是一个文件夹"
                 [junk.doc]="无法打开“junk.doc”")
for file in missing.doc folder junk.doc; do
  timeout 200 "$host" window --open "$file" >out.txt 2>err.txt &
  pid=$!
  box=$(find_box "$file")
  focus "$box"
  xdotool key Return
  wait_exit 1
  grep -q "${said[$file]}" err.txt || fail "the host did not say why $file could not be opened"
done

# `window FILE` of a file that is not there: neither a script nor a document.
status=0
timeout 120 "$host" window missing.qln >out.txt 2>err.txt || status=$?
[[ $status -eq 1 ]] && grep -q "there is no file missing.qln" err.txt ||
  fail "window missing.qln ended with $status, saying: $(cat err.txt)"
echo "Word and RTF files stayed as they were, their edits went to .qln files beside them; files that cannot be opened were told"
