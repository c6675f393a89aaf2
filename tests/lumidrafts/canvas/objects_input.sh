#!/usr/bin/env bash
# Real X input into the drawable objects' test window (xdotool): one object of each kind on a
# canvas in the object mode. A drag moves the speech balloon, a drag on the shape's bottom-right
# handle resizes it keeping its 2 : 1, a double click on the text object opens the editing
# box with its text, a rubber band selects the picture and the shape, a drag moves both, and a
# right click opens the context menu. The window tells its state on its standard output.
#
#   objects_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the start
# (SCREENSHOT), after the move (-moved), after the resize (-resized), with the editing box
# (-editing), after the rubber band (-band), after moving both (-both) and with the menu (-menu).
set -uo pipefail

demo=${1:?usage: objects_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=objects_input
demo_name=objects_demo
. "$(dirname "$0")/../browser/x_input.sh"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window <<<"$reply"
[ -n "$window" ] || die "the window said '$reply' instead of ready"

# "state balloon=L,T,R,B,X,Y shape=... text=..." into L T R B X Y per object.
parse_state() {
  IFS=, read -r bl bt br bb bx by <<<"$(sed -E 's/.*balloon=([^ ]+).*/\1/' <<<"$1")"
  IFS=, read -r sl st sr sb sx sy <<<"$(sed -E 's/.*shape=([^ ]+).*/\1/' <<<"$1")"
  IFS=, read -r tl tt tr tb tx ty <<<"$(sed -E 's/.*text=([^ ]+).*/\1/' <<<"$1")"
  IFS=, read -r pl pt pr pb px py <<<"$(sed -E 's/.*picture=([^ ]+).*/\1/' <<<"$1")"
}
told '^state '
parse_state "$reply"
[ $((br - bl)) -eq 240 ] && [ $((bb - bt)) -eq 150 ] || fail "the balloon starts as $bl,$bt,$br,$bb, not its shape's 240 x 150"
[ -n "$keep" ] && shot "$keep"

# A press on the balloon and a drag by (150, 80) moves it by as much (zoom 1).
xdotool mousemove --window "$window" "$bx" "$by" mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove --window "$window" $((bx + step * 30)) $((by + step * 16))
done
xdotool mouseup 1
told "balloon=$((bl + 150)),$((bt + 80)),$((br + 150)),$((bb + 80))," ||
  fail "the drag left the balloon elsewhere"
parse_state "$reply"
[ -n "$keep" ] && shot "${keep%.png}-moved.png"

# The shape: a click selects it, then its bottom-right handle dragged by (60, 30) makes
# 200 x 100 into 260 x 130 at the same corner.
xdotool mousemove --window "$window" $(((sx + sl) / 2)) $((sy - 20)) click 1
IFS=, read -r sl0 st0 _ <<<"$sl,$st"
xdotool mousemove --window "$window" "$sx" "$sy" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((sx + step * 10)) $((sy + step * 5))
done
xdotool mouseup 1
told "shape=$sl0,$st0,$((sl0 + 260)),$((st0 + 130))," || fail "the handle drag left the shape elsewhere"
parse_state "$reply"
[ -n "$keep" ] && shot "${keep%.png}-resized.png"

# A double click on the text object: the canvas asks for its properties and the window opens
# the editing box with the object's text.
xdotool mousemove --window "$window" "$tx" "$ty" click --repeat 2 --delay 80 1
told '^editing text=Edit me box=' || fail "no editing box after the double click"
[ -n "$keep" ] && shot "${keep%.png}-editing.png"

# A rubber band from the empty sky above the picture to below the shape takes both of them and
# nothing else. Window points follow from the picture's middle (photo and window differ by a shift).
parse_state "$(grep '^state ' "$scratch/stdout" | tail -n 1)"
dx=$((px - (pl + pr) / 2)) dy=$((py - (pt + pb) / 2))
xdotool mousemove --window "$window" $((15 + dx)) $((20 + dy)) mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((15 + dx + step * 50)) $((20 + dy + step * 64))
done
xdotool mouseup 1
told 'picked=2$' || fail "the rubber band did not select the picture and the shape"
parse_state "$reply"
[ -n "$keep" ] && shot "${keep%.png}-band.png"

# A drag on the picture by (100, 40) moves both selected objects by as much.
IFS=, read -r spl spt _ <<<"$sl,$st"
xdotool mousemove --window "$window" "$px" "$py" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$window" $((px + step * 25)) $((py + step * 10))
done
xdotool mouseup 1
told "shape=$((spl + 100)),$((spt + 40)),.* picture=$((pl + 100)),$((pt + 40)),.*picked=2" ||
  fail "the drag did not move both selected objects"
parse_state "$reply"
[ -n "$keep" ] && shot "${keep%.png}-both.png"

# A right click on the selection opens the context menu; Escape closes it and nothing is sent.
xdotool mousemove --window "$window" "$px" "$py" click 3
told '^menu open( [0-9]+ [0-9]+){4,}' || fail "no context menu after the right click"
[ -n "$keep" ] && shot "${keep%.png}-menu.png"
xdotool key Escape

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed "s/^/$demo_name: /" "$scratch/stderr"
  exit 1
fi
echo "objects_input: all steps passed ($reply)"
