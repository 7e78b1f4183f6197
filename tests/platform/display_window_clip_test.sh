#!/usr/bin/env bash
# A video clip plays where it stands on the page in the host's real window, run under
# tests/support/with_xvfb.sh with real X input (xdotool) and screenshots from the X server:
# a script inserts a clip (made here by ffmpeg, a test picture whose every frame differs);
# a double click on it opens the player's strip, a window titled with the clip's file name;
# its play button starts the clip, and two screenshots of the clip's place on the page,
# taken while it plays, show two different frames, where before it stood still.
#
#   with_xvfb.sh display_window_clip_test.sh QUILN_HOST LIBQUILN
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
host=$1 library=$2

source "$support/x_windows.sh"
start_window_test clip xdotool xwininfo ffmpeg import compare

# A minute at 10 frames a second, 160 x 120: long enough that a loaded machine, whose
# screenshots take seconds, still sees it play.
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=10" -t 60 -c:v mpeg4 -q:v 2 clip.avi ||
  fail "ffmpeg made no clip"
# The clip's box: 3000 x 2250 twips (200 x 150 pixels) with its top left corner 1500 twips
# into the text area, where the window of 800 x 600 shows it from (100, 160).
printf 'InsertVideo "%s" "" "" 1500 1500 3000 2250\n' "$work/clip.avi" >insert.qhs
timeout 300 "$host" window --size 800x600 insert.qhs >out.txt 2>err.txt &
pid=$!
# (Titled as modified once the clip is in.)
main=$(find_window "*Quiln")
xdotool windowfocus --sync "$main"

# The clip's picture on the page, inside its box (the strip opens below it).
shot() { import -window "$main" -crop 180x120+110+170 +repage "$1"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

xdotool mousemove --window "$main" 200 230 click --repeat 2 --delay 80 1
strip=$(find_window clip.avi "$main")
# Before it plays the clip's place stands still (once the click's selection is painted).
still=
for _ in $(seq 20); do
  shot still1.png
  sleep 0.3
  shot still2.png
  [[ $(differing still1.png still2.png) -eq 0 ]] && { still=1; break; }
done
[[ -n $still ]] || fail "the clip's place kept changing before the clip played"

# The play button: the first of the strip's buttons, at (9, 26) of its 195 x 38 dialog units.
eval "$(xdotool getwindowgeometry --shell "$strip")"
xdotool mousemove --window "$strip" $((WIDTH * 9 / 195)) $((HEIGHT * 26 / 38)) click 1
# It plays: its place changes, and changes again, each within a minute on the clock
# (however long a screenshot takes on a loaded machine).
changed=0
end=$((SECONDS + 60))
while ((SECONDS < end)); do
  shot playing1.png
  changed=$(differing still1.png playing1.png)
  [[ $changed -gt 200 ]] && break
  sleep 0.1
done
[[ $changed -gt 200 ]] || fail "the clip's place on the page did not change while it played"
changed=0
end=$((SECONDS + 60))
while ((SECONDS < end)); do
  sleep 0.1
  shot playing2.png
  changed=$(differing playing1.png playing2.png)
  [[ $changed -gt 200 ]] && break
done
[[ $changed -gt 200 ]] || fail "the screenshots while the clip played showed the same frame"
echo "the clip played on the page under its strip, titled clip.avi"
