#!/usr/bin/env bash
# Real X input into the editor tab's object and tools pages (xdotool): a filled ellipse drawn on
# the photo with its tool, selected, duplicated and deleted by the buttons; a line width typed
# past its limit clamped; a text added through
# its dialog, seen on the photo while the dialog is open; red eye chosen on the tools page and
# resumed after another page; an effect brush chosen from its menu and painted with.
#
#   editor_objects_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the drawn
# ellipse (SCREENSHOT), the text dialog with its preview (-text) and the brush stroke (-brush).
set -uo pipefail

demo=${1:?usage: editor_objects_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=editor_objects_input
demo_name=editor_objects_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

"$demo" --make-photo "$scratch/field.png" || die "could not make the photo"
mkdir -p "$scratch/data" "$scratch/cache" "$scratch/frame" "$scratch/balloon"
start_window_manager
LUMIDRAFTS_FRAME_DIR="$scratch/frame" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  LUMIDRAFTS_BALLOON_DIR="$scratch/balloon" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" "$scratch/field.png" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^opened ' '^opened page=0 mode=0 objects=0 '
told '^ready '
read -r _ window_xid home_x home_y object_x object_y _ _ tools_x tools_y canvas_x canvas_y ellipse_x ellipse_y \
  select_x select_y duplicate_x duplicate_y delete_x delete_y text_x text_y redeye_x redeye_y \
  effect_x effect_y box_x box_y width_x width_y <<<"$reply"
drawn "$window_xid"

# The press holds the pointer for the canvas (the server's grab): the moves and the release reach it
# in order, before any later click.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  local i
  for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); done
  xdotool mouseup 1
}

# The object page: a filled ellipse dragged out on the photo.
click "$object_x" "$object_y"
expect '^tab ' '^tab page=1 mode=5 '
click "$ellipse_x" "$ellipse_y"
expect '^command 2054 ' '^command 2054 page=1 mode=8 objects=0 '
drag $((canvas_x - 120)) $((canvas_y - 80)) $((canvas_x + 40)) $((canvas_y + 30))
click "$select_x" "$select_y"
expect '^command 1120 ' '^command 1120 page=1 mode=5 objects=1 selected=1 '
keep_shot "$keep"
click "$duplicate_x" "$duplicate_y"
expect '^command 1088 ' '^command 1088 page=1 mode=5 objects=2 selected=1 '
click "$delete_x" "$delete_y"
expect '^command 1078 ' '^command 1078 page=1 mode=5 objects=1 selected=0 '

# The outlined box takes the line settings: a width typed past the limit is clamped.
click "$box_x" "$box_y"
expect '^command 1171 ' '^command 1171 page=1 mode=8 '
click "$width_x" "$width_y"
xdotool key ctrl+a type 25
# Each change is taken as typed: the emptied edit, "2", then "25".
told '^width 2$'
expect '^width ' '^width 16$'

# A text through its dialog: shown on the photo while the dialog is open, added by OK.
click "$text_x" "$text_y"
told '^dialog '
read -r _ text_xid ok_x ok_y <<<"$reply"
drawn "$text_xid"
keep_shot "$base-text.png"
click "$ok_x" "$ok_y"
expect '^command 1077 ' '^command 1077 page=1 mode=5 objects=2 selected=1 '

# The tools page: red eye, resumed when the page comes back.
click "$tools_x" "$tools_y"
told '^tab '
click "$redeye_x" "$redeye_y"
expect '^command 1106 ' '^command 1106 page=3 mode=1 .* tool=0 '
click "$home_x" "$home_y"
expect '^tab ' '^tab page=0 mode=0 '
click "$tools_x" "$tools_y"
expect '^tab ' '^tab page=3 mode=1 .* tool=0 '

# An effect brush from its menu (the first item, grayscale), then a stroke over the photo.
click "$effect_x" "$effect_y"
told '^menu open'
words=($reply)
[ "${#words[@]}" -ge 4 ] || die "the effect brush menu holds no items: $reply"
menu_drawn "$window_xid"
click "${words[2]}" "${words[3]}"
expect '^command 2052 ' '^command 2052 page=3 mode=11 .* tool=5 kind=1 '
drag $((canvas_x - 200)) $((canvas_y + 60)) $((canvas_x + 200)) $((canvas_y + 60))
keep_shot "$base-brush.png"

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "$me: passed"
