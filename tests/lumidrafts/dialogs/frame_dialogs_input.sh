#!/usr/bin/env bash
# Real X input into the frame dialogs' test window (xdotool): the frame chooser over a fixture
# frame folder, where a frame picked in the combo box redraws the window's photo cell with it
# (also back to the first choice), the favourites menu adds the chosen frame and the favourites
# dialog removes it again, OK reports the choice; then the merge dialog, whose radio buttons and
# colour popup give the window what was chosen. The window tells what it heard on its standard
# output.
#
#   frame_dialogs_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the chooser
# after a frame was picked (SCREENSHOT), the favourites menu with that frame in it (-menu), the
# favourites dialog after the removal (-favorites) and the merge dialog with its colours (-merge).
set -uo pipefail

demo=${1:?usage: frame_dialogs_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=frame_dialogs_input
demo_name=frame_dialogs_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$demo" --make-frames "$scratch/frame" || die "could not make the frames"
mkdir -p "$scratch/data" "$scratch/cache"
start_window_manager
LUMIDRAFTS_FRAME_DIR="$scratch/frame" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window_xid frame_x frame_y merge_x merge_y <<<"$reply"

# The chooser opens on "no frame"; the frames are listed by title in natural order: no frame,
# Frame 2 (gold), Frame 10 (blue), Oak.
click "$frame_x" "$frame_y"
dialog_shown '^dialog chooser '
chooser_xid=$(awk '{print $3}' <<<"$dialog_line")
coords 1401; combo_x=$x; combo_y=$y
coords 1849; star_x=$x; star_y=$y
coords 1; ok_x=$x; ok_y=$y

# Waits until the window has told a line matching the pattern N times, wherever they are.
told_times() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(grep -c -E "$1" "$scratch/stdout")" -ge "$2" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for: $1)"
    sleep 0.1
  done
  die "the window never told '$1' $2 times"
}
picks=0
pick() {  # opens the combo box with the mouse and moves its highlight by the given keys
  told_times '^combo closed' "$picks"
  picks=$((picks + 1))
  click "$combo_x" "$combo_y"
  told_times '^combo open' "$picks"
  xdotool key "$@" Return
}
pick Down Down
expect '^frameChange ' '^frameChange 2$'
expect '^preview ' '^preview 2 #2050C0$'
keep_shot "$keep"
pick Up Up
expect '^frameChange ' '^frameChange 0$'
expect '^preview ' '^preview 0 #70A0D0$'
pick Down Down
expect '^frameChange ' '^frameChange 2$'

# The favourites menu adds the chosen frame (its first item); a message box says so. The combo
# box's list has gone first (its grab would take the click).
told_times '^combo closed' "$picks"
popups_gone "$window_xid" "$chooser_xid"
# The centre of item N (from 0) of the last menu told: menu_item N sets $x and $y.
menu_item() {
  local words=($menu_line)
  x=${words[2 + 2 * $1]}
  y=${words[3 + 2 * $1]}
  [ -n "$x" ] && [ -n "$y" ] || die "no item $1 in: $menu_line"
}
click "$star_x" "$star_y"
told '^menu open'
menu_line=$reply
menu_drawn "$window_xid" "$chooser_xid"
menu_item 0; click "$x" "$y"
focus_leaves "$chooser_xid"
xdotool key Return
expect '^favorites ' '^favorites blue\.lmi$'

# Now it lists that frame, ticked; "Manage favorites" opens the favourites dialog, where the
# frame is deleted.
click "$star_x" "$star_y"
told '^menu open'
menu_line=$reply
# Add, manage, a separator, no frame, a separator and the favourite.
[ "$(wc -w <<<"$menu_line")" -eq 14 ] || fail "the menu holds not six items: $menu_line"
menu_drawn "$window_xid" "$chooser_xid"
keep_shot "$base-menu.png"
menu_item 1; click "$x" "$y"
dialog_shown '^dialog favorites '
coords 1596; click "$x" "$y"
coords 1308; click "$x" "$y"
keep_shot "$base-favorites.png"
coords 1; click "$x" "$y"
expect '^favorites ' '^favorites $'

# OK reports the choice.
click "$ok_x" "$ok_y"
expect '^(chosen|cancelled)' '^chosen blue\.lmi$'
told '^favorites '

# The merge dialog: merge as they lie, in red.
click "$merge_x" "$merge_y"
dialog_shown '^dialog merge '
coords 1657; click "$x" "$y"
coords 1659; click "$x" "$y"
told '^colours '
read -r _ red_x red_y colours_xid <<<"$reply"
drawn "$colours_xid"
keep_shot "$base-merge.png"
click "$red_x" "$red_y"
dialog_line=$(grep -m1 '^dialog merge ' "$scratch/stdout")
coords 1; click "$x" "$y"
expect '^merge ' '^merge enlarge=0 colour=#FF0000$'

if [ "$failures" -ne 0 ]; then
  sed 's/^/frame_dialogs_demo: /' "$scratch/stdout"
  exit 1
fi
echo "frame_dialogs_input: the chooser redraws the cell, reports its choice and keeps favourites; the merge dialog gives its choice"
