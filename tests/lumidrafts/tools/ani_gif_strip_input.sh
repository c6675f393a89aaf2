#!/usr/bin/env bash
# Real X input into the frame strip's test window (xdotool): a drag of the first frame drops it
# between the third and the fourth, a rubber band from the gap before the first frame over the
# second selects the first two, a Ctrl click adds the last. The window tells its state on its
# standard output.
#
#   ani_gif_strip_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the start
# (SCREENSHOT), during the drag with the drop bar (-dragging), after it (-dropped) and after the
# band and the Ctrl click (-selected).
set -uo pipefail

demo=${1:?usage: ani_gif_strip_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=ani_gif_strip_input
demo_name=ani_gif_strip_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window x0 y0 x1 y1 x2 y2 x3 y3 x4 y4 <<<"$reply"
[ -n "$y4" ] || die "the window said '$reply' instead of ready"
expect '^state ' 'order=red,green,blue,gold,grey sel=$'
keep_shot "$keep"

# Drag the red frame to the gap before gold (cell 3's left edge): it lands behind blue. The strip
# holds the pointer from the press on, so the moves and the release reach it in order.
pitch=$((x1 - x0))
xdotool mousemove "$x0" "$y0" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x0 + step * (x3 - x0 - pitch / 2 + 10) / 8)) "$y0"
done
keep_shot "$base-dragging.png"
xdotool mouseup 1
expect '^state ' 'order=green,blue,red,gold,grey sel=2$'
keep_shot "$base-dropped.png"

# A band from the gap before the first frame to the middle of the second selects both.
xdotool mousemove $((x0 - pitch / 2 + 2)) $((y0 + 55)) mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove $((x0 - pitch / 2 + 2 + step * (x1 - x0 + pitch / 2) / 4)) $((y0 + 55))
done
xdotool mouseup 1
expect '^state ' 'order=green,blue,red,gold,grey sel=0,1$'

# Ctrl and a click add the last frame.
xdotool mousemove "$x4" "$y4" keydown ctrl click 1 keyup ctrl
expect '^state ' 'sel=0,1,4$'
keep_shot "$base-selected.png"

[ "$failures" -eq 0 ] || exit 1
echo "$me: passed"
