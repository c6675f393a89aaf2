#!/usr/bin/env bash
# Real X input into the crop and rotate dialogs' test window (xdotool): the crop dialog refuses a
# width beyond the photo with a message and stays open, takes the photo's width, then a ratio
# with a zero part is refused and 16:9 taken; the rotate dialog opens on the straighten tab, its
# rotate tab takes a typed 12.5 once the typing pauses (the trackbar moves to 13), and OK turns
# the canvas's photo. The window tells what it heard on its standard output.
#
#   crop_rotate_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the crop
# dialog in ratio mode (SCREENSHOT), the rotate dialog with its preview turned (-rotate) and the
# canvas after OK (-canvas).
set -uo pipefail

demo=${1:?usage: crop_rotate_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=crop_rotate_input
demo_name=crop_rotate_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"
# Replaces the text of the edit at the control's centre with the given text.
type_into() {
  coords "$1"
  click "$x" "$y"
  xdotool key ctrl+a
  xdotool type --delay 60 -- "$2"
}
# Waits until a message box came up over the given window, then until the focus is back after
# Return closed it.
message_answered() {
  local i
  focus_leaves "$1"
  xdotool key Return
  for ((i = 0; i < 600; i++)); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the dialog did not stay open after the message"
}

mkdir -p "$scratch/data" "$scratch/cache"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ _ crop_x crop_y rotate_x rotate_y <<<"$reply"

# The crop dialog for the 480 x 320 photo: 481 is refused, 480 taken.
click "$crop_x" "$crop_y"
dialog_shown '^dialog crop '
crop_xid=$(awk '{print $3}' <<<"$dialog_line")
type_into 1629 481
coords 1; click "$x" "$y"
message_answered "$crop_xid"
type_into 1629 480
type_into 1631 100
coords 1; click "$x" "$y"
expect '^crop ' '^crop size 480 100 0 0$'

# Ratio mode: 16:0 is refused, 16:9 taken.
click "$crop_x" "$crop_y"
dialog_shown '^dialog crop '
crop_xid=$(awk '{print $3}' <<<"$dialog_line")
coords 1627; click "$x" "$y"
type_into 1073 16
type_into 1076 0
coords 1; click "$x" "$y"
message_answered "$crop_xid"
type_into 1076 9
keep_shot "$keep"
coords 1; click "$x" "$y"
expect '^crop ' '^crop ratio 16 9$'

# The rotate dialog opens on the straighten tab; its rotate tab takes a typed angle.
click "$rotate_x" "$rotate_y"
dialog_shown '^dialog rotate '
coords 9000; click "$x" "$y"
type_into 1201 12.5
expect '^angle 0 ' '^angle 0 12\.50 13$'
# One preview for the whole typing: no angle was told on the way.
[ "$(grep -c '^angle 0 ' "$scratch/stdout")" -eq 1 ] || fail "the angle followed single keys"
keep_shot "$base-rotate.png"
coords 1; click "$x" "$y"
expect '^rotated ' '^rotated 0 12\.50 changed=1$'
keep_shot "$base-canvas.png"

# The next opening shows the rotate tab again: its angle edit takes the typing.
click "$rotate_x" "$rotate_y"
dialog_shown '^dialog rotate '
type_into 1201 -30
expect '^angle ' '^angle 0 -30\.00 -30$'
xdotool key Escape
expect '^rotate ' '^rotate cancelled$'

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "$me: the crop dialog refuses what does not fit and returns its choice; the rotate dialog previews a typed angle once and OK turns the photo"
