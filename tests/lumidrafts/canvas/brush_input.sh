#!/usr/bin/env bash
# Real X input into the brush tools' test window (xdotool): a drag with the paint brush paints
# the photo and is one history step, which Ctrl+Z takes back; a clone stamp press sets the source
# and paints nothing, the next drag copies from it; a free-hand drag and a line drag each add an
# object. The window tells its state on its standard output.
#
#   brush_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures after the brush
# stroke (SCREENSHOT), after the undo (-undone) and after the clone, free hand and line (-drawn).
set -uo pipefail
# The window repaints after it tells its state: a picture waits a moment for that.

demo=${1:?usage: brush_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=brush_input
demo_name=brush_demo
. "$(dirname "$0")/../browser/x_input.sh"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window x0 y0 bbrush bclone bfree bline bundo by <<<"$reply"
[ -n "$by" ] || die "the window said '$reply' instead of ready"
told '^state '
start=$reply
pixel0=${start##*pixel=}

# A drag in photo pixels from (X1, Y1) to (X2, Y2) in eight steps.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 step
  xdotool mousemove --window "$window" $((x0 + x1)) $((y0 + y1)) mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $((x0 + x1 + (x2 - x1) * step / 8)) $((y0 + y1 + (y2 - y1) * step / 8))
  done
  xdotool mouseup 1
}
button() { xdotool mousemove --window "$window" "$1" "$by" click 1; }

button "$bbrush"
told '^state mode=11 '
drag 200 300 420 320
told '^state mode=11 undo=1 redo=0 objects=0 ' || fail "the brush stroke was not one step ($reply)"
[ "${reply##*pixel=}" != "$pixel0" ] || fail "the brush stroke left pixel (300, 300) as it was"
[ -n "$keep" ] && { sleep 1; shot "$keep"; }

xdotool key ctrl+z
told "^state mode=11 undo=0 redo=1 objects=0 pixel=$pixel0" || fail "Ctrl+Z did not bring the pixel back ($reply)"
[ -n "$keep" ] && { sleep 1; shot "${keep%.png}-undone.png"; }

# The clone stamp: a press sets the source (nothing painted), a drag paints a copy of it.
button "$bclone"
told '^state mode=10 '
xdotool mousemove --window "$window" $((x0 + 120)) $((y0 + 120)) click 1
drag 600 200 700 260
# The source press recorded nothing, so only the drag took the redo away.
told '^state mode=10 undo=1 redo=0 ' || fail "the clone stroke was not recorded ($reply)"

button "$bfree"
told '^state mode=6 '
drag 100 450 300 520
told '^state mode=6 undo=1 redo=0 objects=1 ' || fail "the free-hand drag added no object ($reply)"
button "$bline"
told '^state mode=7 '
drag 500 450 800 500
told '^state mode=7 undo=1 redo=0 objects=2 ' || fail "the line drag added no object ($reply)"
[ -n "$keep" ] && { sleep 1; shot "${keep%.png}-drawn.png"; }

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed "s/^/$demo_name: /" "$scratch/stderr"
  exit 1
fi
echo "brush_input: all steps passed ($reply)"
