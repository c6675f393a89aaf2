#!/usr/bin/env bash
# Real X input into the canvas's test window (xdotool): a photo larger than the window at 100 per
# cent with a test object selected. The wheel zooms out and in again, a drag with the hand pans
# the photo (the navigator's frame follows), and in the object mode a drag on the object's
# bottom-right handle resizes it, keeping its 3 : 2 shape. The window tells its state on its
# standard output.
#
#   canvas_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the start
# (SCREENSHOT), after zooming out (-zoomed), after the pan (-panned) and after the resize
# (-resized).
set -uo pipefail

demo=${1:?usage: canvas_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=canvas_input
demo_name=canvas_demo
. "$(dirname "$0")/../browser/x_input.sh"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window cx cy hx hy ox oy <<<"$reply"
[ -n "$oy" ] || die "the window said '$reply' instead of ready"

# "state zoom=Z origin=X,Y navigator=N object=L,T,R,B corner=X,Y" into shell variables.
parse_state() {
  local s=$1
  zoom=$(sed -E 's/.*zoom=([^ ]+).*/\1/' <<<"$s")
  origin=$(sed -E 's/.*origin=([^ ]+).*/\1/' <<<"$s")
  navigator=$(sed -E 's/.*navigator=([^ ]+).*/\1/' <<<"$s")
  object=$(sed -E 's/.*object=([^ ]+).*/\1/' <<<"$s")
  corner=$(sed -E 's/.*corner=([^ ]+).*/\1/' <<<"$s")
}
told '^state '
parse_state "$reply"
[ "$zoom" = 1 ] || fail "the photo starts at zoom $zoom"
[ "$navigator" = 1 ] || fail "no navigator over a photo larger than the window"
[ -n "$keep" ] && shot "$keep"

# One notch towards the user zooms out, one away zooms in again.
xdotool mousemove --window "$window" "$cx" "$cy" click 5
told '^state zoom=0\.'
parse_state "$reply"
[ -n "$keep" ] && shot "${keep%.png}-zoomed.png"
xdotool click 4
told '^state zoom=1 '
parse_state "$reply"
start_origin=$origin

# The hand: a drag up and left by (200, 150) moves the photo with the mouse.
IFS=, read -r x0 y0 <<<"$start_origin"
xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$window" $((cx - step * 50)) $((cy - step * 150 / 4))
done
told "^state zoom=1 origin=$((x0 - 200)),$((y0 - 150)) "
xdotool mouseup 1
parse_state "$reply"
[ -n "$keep" ] && shot "${keep%.png}-panned.png"

# The object mode: the bottom-right handle dragged by (120, 40). The corner keeps the object's
# natural 3 : 2, so 420 x 240 becomes 420 x 280.
xdotool mousemove --window "$window" "$ox" "$oy" click 1
told '^mode objects'
IFS=, read -r left top right bottom <<<"$object"
IFS=, read -r kx ky <<<"$corner"
[ $((right - left)) -eq 300 ] && [ $((bottom - top)) -eq 200 ] || fail "the object starts as $object"
xdotool mousemove --window "$window" "$kx" "$ky" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$window" $((kx + step * 30)) $((ky + step * 10))
done
xdotool mouseup 1
told "object=$left,$top,$((left + 420)),$((top + 280)) " ||
  fail "the handle drag left the object at $object"
[ -n "$keep" ] && shot "${keep%.png}-resized.png"

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed "s/^/$demo_name: /" "$scratch/stderr"
  exit 1
fi
echo "canvas_input: all steps passed ($reply)"
