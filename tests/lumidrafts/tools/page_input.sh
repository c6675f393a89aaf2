#!/usr/bin/env bash
# Real X input into the page control's test window (xdotool): a click on the empty photo cell
# puts a photo into it, a drag to the right over the photo pans it until its left edge meets
# the cell's, a click on the leaning three-point cell fills that one. The window tells its state
# on its standard output.
#
#   page_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the start
# (SCREENSHOT), after the first photo (-photo), after the pan (-panned) and with both cells
# filled (-filled).
set -uo pipefail

demo=${1:?usage: page_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=page_input
demo_name=page_demo
. "$(dirname "$0")/../browser/x_input.sh"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window ax ay bx by <<<"$reply"
[ -n "$by" ] || die "the window said '$reply' instead of ready"
told '^state photos=0,0 '
[ -n "$keep" ] && shot "$keep"

# A click on the empty cell: the photo covers it, centred (900 x 600 in 260 x 360: 540 x 360, pan 140).
xdotool mousemove --window "$window" "$ax" "$ay" click 1
told '^state photos=1,0 pan=140,0'
[ -n "$keep" ] && shot "${keep%.png}-photo.png"

# A drag to the right moves the photo with the mouse and stops at the cell's left edge. It starts
# away from the click, so that the press is no double click (which would offer a photo again).
xdotool mousemove --window "$window" $((ax - 60)) "$ay" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((ax - 60 + step * 40)) "$ay"
done
xdotool mouseup 1
told '^state photos=1,0 pan=0,0'
[ -n "$keep" ] && shot "${keep%.png}-panned.png"

# The three-point cell takes the next photo.
xdotool mousemove --window "$window" "$bx" "$by" click 1
told '^state photos=1,1 pan=0,0'
[ -n "$keep" ] && shot "${keep%.png}-filled.png"

[ "$failures" -eq 0 ] || exit 1
echo "$me: passed"
