#!/usr/bin/env bash
# Real X input into the multi-photo tools' test windows (xdotool), one window after the other:
# - the combine page: three photos added with its Add menu and dialog, the side-by-side and the
#   tile layouts chosen on the layout tabs, Save writes a picture of the canvas size shown; a
#   ratio typed shows with its "%" once Tab or a click leaves the edit, and the next picture has it;
# - the rename tool: three photos added, a prefix typed; a name already taken in the folder is
#   refused with nothing renamed; then Convert renames the three and Rollback gives the old names
#   back;
# - the splitter tool: three photos added, 3 columns and 2 rows typed, Split into the "output"
#   folder writes six 100x100 tiles of the 300x200 photo; splitting again over a file of the
#   user's asks first, and "Do not overwrite" for all files keeps it.
# The windows tell what they heard on their standard output.
#
#   multi_tools_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the combine
# page after the save (SCREENSHOT), of its ratio edit left (-ratio), of the rename tool before converting (-rename) and after
# (-renamed), of the splitter tool before splitting (-splitter) and of its overwrite question
# (-overwrite).
set -uo pipefail

demo=${1:?usage: multi_tools_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=multi_tools_input
demo_name=multi_tools_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"
# Waits until a message box has the focus (another window than the given one, than the box
# answered before and than the last dialog, which may still hold the focus while it closes) and
# has been painted (a progress window may hold the focus for a moment and go), and answers it
# with Return, its first button.
last_box=
dialog_line=
answer_box() {
  local i active closing
  closing=$(awk '{print $3}' <<<"$dialog_line")
  for ((i = 0; i < 600; i++)); do
    active=$(xdotool getactivewindow 2>/dev/null)
    if [ -n "$active" ] && [ "$active" != "$1" ] && [ "$active" != "$last_box" ] && [ "$active" != "$closing" ] &&
      painted "$active"; then
      last_box=$active
      xdotool key Return
      return 0
    fi
    sleep 0.1
  done
  die "no message box took the focus from $1"
}
# Starts the demo in a mode and reads its ready line into $ready.
start_demo() {
  [ -n "$demo_pid" ] && { kill "$demo_pid" 2>/dev/null; wait "$demo_pid" 2>/dev/null; }
  : >"$scratch/stdout"
  seen=0
  HOME="$scratch/home" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable \
    NO_AT_BRIDGE=1 "$demo" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
  demo_pid=$!
  told '^ready '
  ready=$reply
}
# All photos of the add dialog chosen.
add_all() {
  dialog_shown '^dialog add '
  coords 1306
  click "$x" "$y"
  xdotool key ctrl+a
  # The list shows every photo selected before OK is clicked.
  settled "$(awk '{print $3}' <<<"$dialog_line")"
  coords 1
  click "$x" "$y"
  expect '^photos ' '^photos 3$'
}
# Replaces the text of the edit under the point (Ctrl+A belongs to the tools' lists).
type_into() {
  click "$1" "$2"
  xdotool key End shift+Home
  xdotool type --delay 60 "$3"
}

mkdir -p "$scratch/data" "$scratch/cache" "$scratch/home" "$scratch/photos" "$scratch/kept"
"$demo" --make-photos "$scratch/photos" || die "could not make the photos"
start_window_manager

# ---- the combine page
start_demo join "$scratch/photos" "$scratch/kept/combined.png"
read -r _ window_xid add_x add_y side_x side_y tile_x tile_y save_x save_y <<<"$ready"
click "$add_x" "$add_y"
told '^menu open'
read -r _ _ item_x item_y _ <<<"$reply"
menu_drawn "$window_xid"
click "$item_x" "$item_y"
add_all
click "$side_x" "$side_y"
told '^layout 1 '
click "$tile_x" "$tile_y"
told '^layout 2 '
settled "$window_xid"
click "$save_x" "$save_y"
expect '^dialog file ' '^dialog file .+'
# The file holds the canvas the page shows.
expect '^saved ' "^saved $scratch/kept/combined\\.png ([0-9]+ x [0-9]+) canvas \\1\$"
full_width=$(awk '{print $3}' <<<"$reply")
[ -z "$keep" ] || settled
keep_shot "$keep"

# The ratio edit checks its number when it is left: 50 typed sets the ratio at once, and the edit
# shows "50%" once Tab leaves it; 75 typed and a click on the margin edit shows "75%". The picture
# saved then is three quarters of the full one across.
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit='
read -r _ ratio_x ratio_y _ <<<"$reply"
becomes '^margin ' '^margin [0-9]+ [0-9]+ edit='
read -r _ margin_x margin_y _ <<<"$reply"
type_into "$ratio_x" "$ratio_y" 50
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=50 uses=50$'
xdotool key Tab
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=50% uses=50$'
# Aside from the last click, so that it is no double click (which selects a word).
type_into $((ratio_x - 12)) "$ratio_y" 75
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=75 uses=75$'
click "$margin_x" "$margin_y"
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=75% uses=75$'
settled
keep_shot "$base-ratio.png"
click "$save_x" "$save_y"
expect '^dialog file ' '^dialog file .+'
expect '^saved ' "^saved $scratch/kept/combined\\.png ([0-9]+ x [0-9]+) canvas \\1\$"
width=$(awk '{print $3}' <<<"$reply")
[ $((width * 4)) -ge $((full_width * 3 - 8)) ] && [ $((width * 4)) -le $((full_width * 3 + 8)) ] ||
  fail "the picture at 75% is $width across, the full one $full_width"

# ---- the rename tool
mkdir -p "$scratch/renamed"
cp "$scratch/photos"/*.jpg "$scratch/renamed/"
start_demo rename "$scratch/renamed"
read -r _ window_xid add_x add_y prefix_x prefix_y convert_x convert_y rollback_x rollback_y <<<"$ready"
click "$add_x" "$add_y"
add_all
type_into "$prefix_x" "$prefix_y" "trip_"
told '^names trip_'
names=$reply
read -r _ first_name _ <<<"$names"
keep_shot "$base-rename.png"
# A file of the first new name already in the folder: refused, nothing renamed.
echo "kept" >"$scratch/renamed/$first_name"
click "$convert_x" "$convert_y"

answer_box "$window_xid"

focused "$window_xid"
[ "$(cat "$scratch/renamed/$first_name")" = "kept" ] || fail "the taken name was written over"
[ -f "$scratch/renamed/harbour.jpg" ] || fail "a photo was renamed although a name was taken"
rm "$scratch/renamed/$first_name"
# Convert, answered yes, then the completion message.
click "$convert_x" "$convert_y"
answer_box "$window_xid"
answer_box "$window_xid"
expect '^photos ' '^photos 0$'
for name in ${names#names }; do
  [ -f "$scratch/renamed/$name" ] || fail "no file $name after converting"
done
[ -f "$scratch/renamed/harbour.jpg" ] && fail "harbour.jpg kept its name"
focused "$window_xid"
[ -z "$keep" ] || settled
keep_shot "$base-renamed.png"
# Rollback, answered yes, then its completion message: the old names again.
click "$rollback_x" "$rollback_y"
answer_box "$window_xid"
answer_box "$window_xid"
focused "$window_xid"
for name in harbour.jpg lighthouse.jpg meadow.jpg; do
  [ -f "$scratch/renamed/$name" ] || fail "rollback did not give back $name"
done

# ---- the splitter tool
start_demo splitter "$scratch/photos"
read -r _ window_xid add_x add_y columns_x columns_y rows_x rows_y split_x split_y <<<"$ready"
click "$add_x" "$add_y"
add_all
type_into "$columns_x" "$columns_y" 3
type_into "$rows_x" "$rows_y" 2
expect '^tiles 100 100$' '.'
[ -z "$keep" ] || settled
keep_shot "$base-splitter.png"
click "$split_x" "$split_y"
dialog_shown '^dialog output '
coords 1
click "$x" "$y"
# "Conversion Completed" once the tiles are written.
answer_box "$window_xid"
"$demo" --sizes "$scratch/photos/output" >"$scratch/tiles" || fail "no output folder"
count=$(grep -c '^harbour_[0-9]\{3\}\.jpg 100x100$' "$scratch/tiles")
[ "$count" -eq 6 ] || fail "the 300x200 photo gave $count tiles of 100x100, not 6: $(tr '\n' ' ' <"$scratch/tiles")"

# A file of the user's under a tile's name: splitting again asks before replacing; "Apply to all
# files" with "Do not overwrite" keeps it and every other file there.
cp "$scratch/photos/harbour.jpg" "$scratch/photos/output/harbour_002.jpg"
focused "$window_xid"
click "$split_x" "$split_y"
dialog_shown '^dialog output '
coords 1
click "$x" "$y"
dialog_shown '^dialog overwrite '
keep_shot "$base-overwrite.png"
coords 1471
click "$x" "$y"
coords 7
click "$x" "$y"
answer_box "$window_xid"
"$demo" --sizes "$scratch/photos/output" >"$scratch/tiles" || fail "no output folder"
grep -q '^harbour_002\.jpg 300x200$' "$scratch/tiles" || fail "the user's harbour_002.jpg was replaced: $(grep harbour_002 "$scratch/tiles")"

if [ "$failures" -ne 0 ]; then
  sed 's/^/multi_tools_demo: /' "$scratch/stdout"
  exit 1
fi
echo "multi_tools_input: the combine page saves its layout and shows its ratio once the edit is left, the rename tool refuses a taken name, renames and rolls back, the splitter writes six tiles and asks before replacing a file"
