#!/usr/bin/env bash
# Real X input into the editor tab's geometry test window (xdotool): the turn button turns the
# photo, the resize button's arrow opens its size menu and a preset resizes by the longer side,
# the sharpen button's arrow runs a preset on the image worker, whose end applies one step, and
# undo takes that step back. The window tells the photo's size and history after each command.
#
#   single_photo_geometry_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the turned
# photo (SCREENSHOT), the resize menu (-menu) and the photo after the worker's sharpen (-sharp).
set -uo pipefail

demo=${1:?usage: single_photo_geometry_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=single_photo_geometry_input
demo_name=single_photo_geometry_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"
# A split button's arrow counts while it is held (the button lets go of its pressed arrow on
# the release), so the arrow is pressed, the pointer goes to item N (0 the first) of the menu
# that opens, and the release there chooses it once the item shows chosen. SHOT, when given, is
# taken with the menu up.
choose_from_arrow() {
  local words opened
  xdotool mousemove "$1" "$2" mousedown 1
  told '^menu open'
  opened=$(date +%s%N)
  words=($reply)
  [ "${#words[@]}" -ge $((2 * $3 + 4)) ] || die "the menu holds too few items: $reply"
  menu_drawn "$window_xid"
  xdotool mousemove "${words[2 * $3 + 2]}" "${words[2 * $3 + 3]}"
  redrawn "$menu"
  [ -z "${4:-}" ] || keep_shot "$4"
  # The toolkit takes a release within half a second of the press that opened the menu for a
  # click, which leaves the menu open; the press came before the menu was told.
  while [ $(($(date +%s%N) - opened)) -lt 600000000 ]; do sleep 0.05; done
  xdotool mouseup 1
}

"$demo" --make-photo "$scratch/photo.png" || die "could not make the photo"
mkdir -p "$scratch/data" "$scratch/cache" "$scratch/frame"
start_window_manager
LUMIDRAFTS_FRAME_DIR="$scratch/frame" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/photo.png" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^opened ' '^opened size=800x600 steps=0 '
told '^ready '
read -r _ window_xid right_x right_y resize_x resize_y sharpen_x sharpen_y undo_x undo_y <<<"$reply"
drawn "$window_xid"

click "$right_x" "$right_y"
expect '^command 1007 ' '^command 1007 size=600x800 steps=1 code=4 '
keep_shot "$keep"

# The size menu: the fourth preset is 400 pixels on the longer side.
choose_from_arrow "$resize_x" "$resize_y" 3 "$base-menu.png"
expect '^command 1066 ' '^command 1066 size=300x400 steps=2 code=83 '

# A sharpen preset runs on the worker; its end applies the step.
choose_from_arrow "$sharpen_x" "$sharpen_y" 4
expect '^command 1035 ' '^command 1035 size=300x400 steps=2 '
expect '^worker end ' '^worker end size=300x400 steps=3 code=29 processing=0$'
keep_shot "$base-sharp.png"

click "$undo_x" "$undo_y"
expect '^command 1027 ' '^command 1027 size=300x400 steps=2 code=83 '

if [ "$failures" -ne 0 ]; then
  sed 's/^/single_photo_geometry_demo: /' "$scratch/stdout"
  exit 1
fi
echo "single_photo_geometry_input: the photo turns, resizes from the size menu, sharpens on the worker and undoes"
