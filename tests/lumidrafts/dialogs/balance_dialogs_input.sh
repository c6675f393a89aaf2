#!/usr/bin/env bash
# Real X input into the colour dialogs' test window (xdotool): the threshold and colour balance
# trackbars dragged with the mouse change the canvas, OK applies exactly the preview and Ctrl+Z
# on the canvas undoes it; the colour cast dialog and the window panes dialog (a number typed in
# its rows box) change the canvas and Cancel leaves the photo as it was; the white balance
# panel's button tells its owner. The window tells what it heard on its standard output.
#
#   balance_dialogs_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of each dialog
# after its change: SCREENSHOT (threshold), -balance, -cast and -window.
set -uo pipefail

demo=${1:?usage: balance_dialogs_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=balance_dialogs_input
demo_name=balance_dialogs_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"

# Waits for the photo to become another than the given one; the new one in $photo.
photo_changes() {
  while told '^photo '; do
    photo=${reply#photo }
    [ "$photo" != "$1" ] && return 0
  done
}
# Waits for the photo to become the given one.
photo_becomes() {
  while told '^photo '; do
    [ "${reply#photo }" = "$1" ] && return 0
  done
}
# Drags the thumb at ($x, $y) by the given pixels to the right, in steps as a hand does.
drag() {
  xdotool mousemove "$x" "$y" mousedown 1
  local step
  for step in 1 2 3 4; do
    xdotool mousemove $((x + $1 * step / 4)) "$y"
  done
  xdotool mouseup 1
}
# Opens a dialog with the button at the given place; its line in $dialog_line, the photo its
# first preview shows in $opened.
open_dialog() {
  click "$2" "$3"
  dialog_shown "^dialog $1 "
  coords photo
  opened=$x
}

mkdir -p "$scratch/data"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ _ threshold_x threshold_y balance_x balance_y cast_x cast_y window_x window_y panel_x panel_y <<<"$reply"
told '^photo '
original=${reply#photo }
# A place on the canvas below the photo, to give it the focus for Ctrl+Z.
canvas_x=100
canvas_y=$((panel_y - 40))

# A trackbar of the open dialog dragged changes the canvas; OK applies exactly what was shown and
# Ctrl+Z on the canvas gives the photo back: drag_ok_undo NAME TRACKBAR PIXELS SCREENSHOT.
drag_ok_undo() {
  coords "$2"
  drag "$3"
  photo_changes "$opened"
  local dragged=$photo
  keep_shot "$4"
  coords 1; click "$x" "$y"
  told "^(applied|cancelled) $1 "
  [ "$reply" = "applied $1 $dragged" ] || fail "$1: OK applied another photo than its preview: $reply"
  click "$canvas_x" "$canvas_y"
  xdotool key ctrl+z
  photo_becomes "$original"
}

# The threshold opens with its preview; the colour balance on the photo as it is.
open_dialog threshold "$threshold_x" "$threshold_y"
[ "$opened" != "$original" ] || fail "the threshold opened without its preview"
drag_ok_undo threshold 1141 60 "$keep"
open_dialog balance "$balance_x" "$balance_y"
[ "$opened" = "$original" ] || fail "the colour balance opened on another photo"
drag_ok_undo balance 1750 80 "$base-balance.png"

# Colour cast: the hue dragged changes the preview; Cancel leaves the photo as it was.
open_dialog cast "$cast_x" "$cast_y"
coords 1148
drag 100
photo_changes "$opened"
keep_shot "$base-cast.png"
coords 2; click "$x" "$y"
told '^(applied|cancelled) cast '
[ "$reply" = "cancelled cast $original" ] || fail "the colour cast's Cancel left another photo: $reply"

# Window panes: two rows typed into the rows box show at once; Cancel leaves the photo as it was.
open_dialog window "$window_x" "$window_y"
[ "$opened" != "$original" ] || fail "the window panes opened without showing the effect"
coords 1193; click "$x" "$y"
xdotool key ctrl+a type 2
photo_changes "$opened"
keep_shot "$base-window.png"
coords 2; click "$x" "$y"
told '^(applied|cancelled) window '
[ "$reply" = "cancelled window $original" ] || fail "the window panes' Cancel left another photo: $reply"

# The white balance panel's button.
click "$panel_x" "$panel_y"
told '^panel '
[ "$reply" = "panel filterCancel whitebalance" ] || fail "the panel told: $reply"

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "$me: trackbar drags preview on the canvas, OK applies the preview and Ctrl+Z undoes it, Cancel leaves the photo, the panel tells its owner"
