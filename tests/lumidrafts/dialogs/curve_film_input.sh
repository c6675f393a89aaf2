#!/usr/bin/env bash
# Real X input into the tone curve, film effect and tilt-shift test window (xdotool): a point of
# the RGB curve dragged up changes the canvas preview and OK applies exactly that preview; a film
# look double-clicked computes the full-size look and closes the dialog, and the canvas takes it;
# the tilt-shift's blur slider dragged changes its own view, and OK applies the full-size look.
#
#   curve_film_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the curve
# dialog after the drag (SCREENSHOT), of the film dialog before the double click (-film) and of
# the tilt-shift dialog after its drag (-tiltshift).
set -uo pipefail

demo=${1:?usage: curve_film_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=curve_film_input
demo_name=curve_film_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"

photo_changes() {
  while told '^photo '; do
    photo=${reply#photo }
    [ "$photo" != "$1" ] && return 0
  done
}

mkdir -p "$scratch/data"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ _ curves_x curves_y film_x film_y tilt_x tilt_y <<<"$reply"
told '^photo '
original=${reply#photo }

# The curve: the middle of the diagonal dragged up, in steps as a hand does.
xdotool mousemove "$curves_x" "$curves_y" click 1
dialog_shown '^dialog curves '
coords 1824
xdotool mousemove "$x" "$y" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove "$x" $((y - 12 * step))
done
xdotool mouseup 1
photo_changes "$original"
curved=$photo
keep_shot "$keep"
coords 1; xdotool mousemove "$x" "$y" click 1
told '^(applied|cancelled) curves '
[ "$reply" = "applied curves $curved" ] || fail "the curves' OK applied another photo than its preview: $reply"

# The film look: the third thumbnail double-clicked applies it at once.
xdotool mousemove "$film_x" "$film_y" click 1
dialog_shown '^dialog film '
coords look2
keep_shot "$base-film.png"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
told '^(applied|cancelled) film '
case "$reply" in
  "applied film $curved") fail "the film look changed nothing" ;;
  "applied film "*) ;;
  *) fail "the double click did not apply the look: $reply" ;;
esac

# The tilt-shift: the blur slider's thumb (in the middle at 0) dragged right changes the view;
# the canvas keeps its photo until OK, which computes the full-size look and applies it.
filmed=${reply##* }
xdotool mousemove "$tilt_x" "$tilt_y" click 1
told '^view '
first_view=${reply#view }
dialog_shown '^dialog tiltshift '
coords 1840
xdotool mousemove "$x" "$y" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove $((x + 15 * step)) "$y"
done
xdotool mouseup 1
told '^view '
[ "${reply#view }" != "$first_view" ] || fail "the dragged blur did not change the tilt-shift view"
keep_shot "$base-tiltshift.png"
coords 1; xdotool mousemove "$x" "$y" click 1
told '^(applied|cancelled) tiltshift '
case "$reply" in
  "applied tiltshift $filmed") fail "the tilt-shift's OK changed nothing" ;;
  "applied tiltshift "*) ;;
  *) fail "OK did not apply the tilt-shift: $reply" ;;
esac

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "$me: a dragged curve point previews on the canvas and OK applies it; a double-clicked film look applies at once; a dragged tilt-shift blur changes its view and OK applies it"
