#!/usr/bin/env bash
# The real Lumidrafts program's questions stand where the user sees them, under openbox on the X
# server, by the manager's stacking order (_NET_CLIENT_LIST_STACKING, bottom to top):
#   1. with the Screen Capture window open (it stays on top), a capture sent to the editor tab
#      over a changed photo asks whether to save it, and so does closing the main window: each
#      question stands above Screen Capture and above the main window;
#   2. while the splitter asks whether to overwrite a tile, a click on the main window's close box
#      leaves the question above the main window, the Splitter and its progress window.
#
#   questions_program.sh PROGRAM [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the save
# question over Screen Capture (SCREENSHOT), of the one on closing (-close) and of the overwrite question after the click on the
# close box (-overwrite).
set -uo pipefail

program=${1:?usage: questions_program.sh PROGRAM [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
me=questions_program
demo_name=Lumidrafts
here=$(cd "$(dirname "$0")" && pwd)
. "$here/browser/x_input.sh"
screen_tool() { python3 "$here/program_screen.py" "$@"; }
base=${keep%.png}
bitmaps=$here/../../lumidrafts/resources/bitmap

. "$here/program_windows.sh"
# The place of a window in the manager's stacking order, bottom first; -1 when it is not listed.
stacked_at() {
  local ids i=0 id
  ids=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')
  for id in $ids; do
    [ $((id)) -eq $(($1)) ] && { echo "$i"; return; }
    i=$((i + 1))
  done
  echo -1
}
# The question stands above each of the named windows.
check_above() {
  local question=$1 what=$2 at other name
  shift 2
  at=$(stacked_at "$question")
  [ "$at" -ge 0 ] || { fail "$what is not among the managed windows"; return; }
  while [ $# -gt 0 ]; do
    other=$1 name=$2
    shift 2
    [ "$at" -gt "$(stacked_at "$other")" ] || fail "$what stands below $name ($(xprop -root _NET_CLIENT_LIST_STACKING))"
  done
}
# The tools menu, from a right click on the tab strip; its entries in order: Splitter, Screen
# Capture, ... The keys go to the menu once it is drawn, and the tool is used once it is drawn.
open_tool() {
  local before
  geometry "$window"
  before=$(shown_windows)
  xdotool mousemove $((wx + ww - 40)) $((wy + 12)) click 3
  new_window "$before" || die "no tools menu on the tab strip"
  drawn "$new"
  before=$(shown_windows | grep -v "^$new\$")
  keys "$@" Return
  new_window "$before" || die "the tools menu opened no tool"
  drawn "$new"
  tool=$new
}

start_window_manager

# 1. A turned photo in the editor tab, then Screen Capture's full-screen capture into the editor.
photo=$pictures/grey.png
python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n240 180\n255\n" + bytes((128, 128, 128)) * 240 * 180)' |
  pnmtopng >"$photo" || die "could not make the photo"
start "$photo"
rotate_button() { at=$(screen_tool find "$scratch/shot.ppm" "$bitmaps/141.bmp"); }
until_shown rotate_button || die "no rotate button on the editor tab"
# The photo is changed once the Undo and Redo buttons, right of the rotate button, show it.
undo_box="$((${at% *} + 465)) $((${at#* } - 45)) 120 25"
before=$(region_sum $undo_box)
xdotool mousemove ${at% *} ${at#* } click 1
region_changed "$before" $undo_box || die "the turn did not show in the Undo button"
open_tool Down Down
capture=$tool
[ "$(xdotool getwindowname "$capture")" = "Screen Capture" ] ||
  fail "the tool opened is '$(xdotool getwindowname "$capture")', not Screen Capture"
geometry "$capture"
before=$(shown_windows)
# Its first button, Capture Full Screen, in the top left corner.
xdotool mousemove $((wx + 100)) $((wy + 24)) click 1
if new_window "$before"; then
  question=$new
  drawn "$question"
  grab
  [ -z "$keep" ] || pnmtopng "$scratch/shot.ppm" >"$keep" 2>/dev/null
  check_above "$question" "the save question" "$capture" "Screen Capture" "$window" "the main window"
  xdotool windowactivate --sync "$question" 2>/dev/null
  keys Escape
else
  fail "the capture asked nothing about the changed photo"
fi
# The same question from the main window, closed while it has the focus: above Screen Capture.
for _ in $(seq 1 50); do [ "$(shown_windows)" = "$before" ] && break; sleep 0.1; done
xdotool windowactivate --sync "$window" 2>/dev/null
focused "$window" || fail "the main window did not get the focus back"
before=$(shown_windows)
screen_tool close "$window" || die "could not send WM_DELETE_WINDOW"
if new_window "$before"; then
  drawn "$new"
  grab
  [ -z "$keep" ] || pnmtopng "$scratch/shot.ppm" >"$base-close.png" 2>/dev/null
  check_above "$new" "the save question on closing" "$capture" "Screen Capture" "$window" "the main window"
else
  fail "closing asked nothing about the changed photo"
fi
stop

# 2. The splitter over a photo whose first tile is there already: the overwrite question, then a
# click on the main window's close box.
mkdir -p "$pictures/tiles/output"
python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n120 90\n255\n" + bytes((200, 80, 40)) * 120 * 90)' |
  pnmtopng >"$pictures/tiles/beach.png" || die "could not make the photo"
cp "$pictures/tiles/beach.png" "$pictures/tiles/output/beach_001.png"
for setting in "photoAdd.msDefaultOn = on" "splitter.path = $pictures/tiles"; do
  key=${setting%% = *}
  if grep -q "^$key = " "$config"; then sed -i "s|^$key = .*|$setting|" "$config"; else echo "$setting" >>"$config"; fi
done
start
open_tool Down
splitter=$tool
# Insert adds photos through the file chooser: its location box takes the path. The chooser takes
# the keys once it is drawn and has the focus; Ctrl+L moves its focus to the location box before
# it reads the next key.
before=$(shown_windows)
xdotool windowactivate --sync "$splitter"
geometry "$splitter"
splitter_box="$wx $wy $ww $wh"
splitter_before=$(region_sum $splitter_box)
xdotool key Insert
new_window "$before" || die "Insert opened no file chooser in the splitter"
drawn "$new"
focused "$new" || die "the file chooser never had the focus"
xdotool key ctrl+l
xdotool type --delay 20 "$pictures/tiles/beach.png"
xdotool key Return
for _ in $(seq 1 100); do [ "$(shown_windows)" = "$before" ] && break; sleep 0.1; done
# The splitter shows the photo added.
region_changed "$splitter_before" $splitter_box || die "the splitter did not show the photo added"
# The split button heads the side column at the window's right, then the output dialog's Split.
geometry "$splitter"
before=$(shown_windows)
xdotool mousemove $((wx + ww - 150)) $((wy + 22)) click 1
new_window "$before" || die "the split button opened no output dialog"
drawn "$new"
geometry "$new"
before=$(shown_windows)
xdotool mousemove $((wx + 305)) $((wy + 270)) click 1
# The progress window and the overwrite question come up.
for _ in $(seq 1 100); do
  [ "$(comm -13 <(sort <<<"$before") <(shown_windows) | wc -l)" -ge 2 ] && break
  sleep 0.1
done
question=
for w in $(comm -13 <(sort <<<"$before") <(shown_windows)); do
  case "$(xdotool getwindowname "$w")" in *rogress* | *rocessing*) progress=$w ;; *) question=$w ;; esac
done
if [ -z "$question" ]; then
  fail "the split asked nothing about the tile that is there"
else
  drawn "$question"
  # The main window's close box: the rightmost button of the manager's title bar above it. The
  # stacking is read once the manager has handled the click and the program its close request.
  geometry "$window"
  xdotool mousemove $((wx + ww - 11)) $((wy - 11)) click 1
  screen_tool caught_up "$window" || fail "the manager or the program never caught up with the click"
  drawn "$question"
  grab
  [ -z "$keep" ] || pnmtopng "$scratch/shot.ppm" >"$base-overwrite.png" 2>/dev/null
  check_above "$question" "the overwrite question" "$window" "the main window" "$splitter" "the Splitter"
  [ -n "${progress:-}" ] && check_above "$question" "the overwrite question" "$progress" "the progress window"
fi
stop

[ "$failures" -eq 0 ] || exit 1
echo "$me: passed"
