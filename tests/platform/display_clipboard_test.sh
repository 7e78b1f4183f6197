#!/usr/bin/env bash
# The desktop's clipboard and the editor in a real window, run under
# tests/support/with_xvfb.sh, with xclip as the other program. Out: text copied in the window
# is offered as UTF-8 text and as RTF, and a copied picture as a PNG. In: text, RTF alone, a
# PNG alone (one larger than a request, which comes in pieces) and a JPEG alone paste (the
# pictures as image objects); and after the editor
# pasted text from the desktop, a picture put there alone is what the next paste brings, not
# the text that was there before.
#
#   with_xvfb.sh display_clipboard_test.sh QUILN_HOST LIBQUILN SCRIPT_FOLDER
set -euo pipefail
host=$1 library=$2 scripts=$3

for tool in xclip convert identify iconv; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/setup --tests installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quiln-clipboard.XXXXXX")
editor=
cleanup() {
  [[ -n $editor ]] && kill "$editor" 2>/dev/null && wait "$editor" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

export QUILN_REGISTRY_DIR=$work/registry XDG_CONFIG_HOME=$work/config
"$host" register "$library" >/dev/null
convert -size 40x30 xc:red "$work/red.png"
convert -size 36x24 xc:blue "$work/blue.jpg"
# Larger than one request carries: xclip hands it over piece by piece.
convert -size 1000x800 xc: +noise Random "$work/noise.png"

# Starts the editor on a script in a folder of its own and keeps it running.
start_editor() {
  local folder=$work/$1 script=$2
  mkdir "$folder"
  cp "$work/red.png" "$folder/"
  (cd "$folder" && exec timeout 120 "$host" window --size 800x600 "$script" >out.txt 2>err.txt) &
  editor=$!
}
stop_editor() {
  kill "$editor" 2>/dev/null && wait "$editor" 2>/dev/null || true
  editor=
}
# Waits until the editor's output has the line, then until xclip reads what the test wants
# from the desktop's clipboard under the type (the check gets the bytes in $work/got).
read_out() {
  local folder=$work/$1 line=$2 type=$3 check=$4
  for _ in $(seq 300); do
    if grep -qxF "$line" "$folder/out.txt" 2>/dev/null; then
      timeout 10 xclip -o -selection clipboard -t "$type" >"$work/got" 2>/dev/null || true
      $check && return 0
    fi
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
  done
  cat "$folder/out.txt" "$folder/err.txt" >&2
  fail "xclip did not read the editor's $type: $(head -c 200 "$work/got")"
}

# Out: text, as UTF-8 text and as RTF.
expected="桌面剪贴板 out of the editor"
start_editor copy "$scripts/display_clipboard_copy.qhs"
is_text() { [[ $(cat "$work/got") == "$expected" ]]; }
read_out copy "EditCopy => TRUE" UTF8_STRING is_text
is_rtf() { [[ $(head -c 6 "$work/got") == '{\rtf1' ]] && grep -q "out of the editor" "$work/got"; }
read_out copy "EditCopy => TRUE" text/rtf is_rtf
targets=$(timeout 10 xclip -o -selection clipboard -t TARGETS)
for type in text/plain\;charset=utf-8 UTF8_STRING text/rtf; do
  grep -qxF "$type" <<<"$targets" || fail "the editor's copy offers no $type: $targets"
done
stop_editor

# Out: a picture, as a PNG of it.
start_editor copy-picture "$scripts/display_clipboard_copy_picture.qhs"
is_red_png() {
  [[ $(identify -format '%m' "$work/got" 2>/dev/null) == PNG ]] &&
    [[ $(convert "$work/got" -crop 1x1+20+15 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:) == 255,0,0 ]]
}
read_out copy-picture "EditCopy => TRUE" image/png is_red_png
size=$(identify -format '%wx%h' "$work/got")
[[ $size == 4?x3? ]] || fail "the copied picture is $size, not about the 40x30 of the picture"
stop_editor

# In: each kind alone on the desktop's clipboard, put there by xclip (which serves it from
# the background until another program takes the clipboard).
paste_in() {
  local name=$1 type=$2 file=$3 text=$4 pictures=$5
  xclip -i -selection clipboard -t "$type" "$file" 2>/dev/null
  mkdir "$work/$name"
  (cd "$work/$name" && timeout 120 "$host" window --size 800x600 "$scripts/display_clipboard_paste.qhs" >out.txt 2>err.txt) ||
    { cat "$work/$name/out.txt" "$work/$name/err.txt" >&2; fail "the $name paste run failed"; }
  if [[ -s $work/$name/err.txt ]] || grep -v '=> OK$\|=> TRUE$\|^StatisticsImage => ' "$work/$name/out.txt"; then
    cat "$work/$name/err.txt" >&2
    fail "a line of the $name paste did not succeed"
  fi
  local pasted
  pasted=$(iconv -f UTF-16 -t UTF-8 "$work/$name/pasted.txt")
  [[ $pasted == *"$text"* ]] || fail "after pasting $name the editor holds '$pasted', not '$text'"
  grep -qxF "StatisticsImage => $pictures" "$work/$name/out.txt" ||
    fail "after pasting $name the editor has $(grep StatisticsImage "$work/$name/out.txt"), not $pictures pictures"
}
printf '%s' "从桌面来的 text from xclip" >"$work/in.txt"
paste_in text UTF8_STRING "$work/in.txt" "从桌面来的 text from xclip" 0
printf '%s' '{\rtf1\ansi {\b RTF from xclip}\par}' >"$work/in.rtf"
paste_in rtf text/rtf "$work/in.rtf" "RTF from xclip" 0
paste_in png image/png "$work/red.png" "" 1
paste_in jpeg image/jpeg "$work/blue.jpg" "" 1
(( $(stat -c %s "$work/noise.png") > 2000000 )) || fail "the large picture is too small to need pieces"
paste_in large-png image/png "$work/noise.png" "" 1

# No stale text: the editor pastes text xclip put there, then xclip puts a picture alone,
# and the next paste brings the picture, not the text again.
printf '%s' "stale text" | xclip -i -selection clipboard 2>/dev/null
start_editor stale "$scripts/display_clipboard_stale.qhs"
for _ in $(seq 300); do
  grep -q '^EditPaste => TRUE$' "$work/stale/out.txt" 2>/dev/null && break
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
grep -q '^EditPaste => TRUE$' "$work/stale/out.txt" || { cat "$work/stale/"*.txt >&2; fail "the first paste failed"; }
xclip -i -selection clipboard -t image/png "$work/red.png" 2>/dev/null
wait "$editor" || { cat "$work/stale/"*.txt >&2; fail "the stale-text run failed"; }
editor=
[[ $(iconv -f UTF-16 -t UTF-8 "$work/stale/pasted.txt") == "stale text" ]] ||
  fail "the editor holds '$(iconv -f UTF-16 -t UTF-8 "$work/stale/pasted.txt")' after the picture was pasted"
grep -qxF "StatisticsImage => 1" "$work/stale/out.txt" || fail "the picture put alone on the clipboard was not pasted"
echo "text, RTF and PNG went out; text, RTF, PNG and JPEG came in; no stale text was pasted"
