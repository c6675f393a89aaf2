#!/usr/bin/env bash
# Real X input into the filter dialogs' test window (xdotool): the gamma and the motion blur
# dialog over the canvas, where a dragged slider previews on the canvas when it is let go, OK
# applies that preview as one step and Ctrl+Z on the canvas gives the photo back; Cancel leaves
# the photo as it was. The noise dialog previews a typed number after the typing pause; the fade
# style and the hue/saturation dialog preview a dragged slider and apply it like the gamma. The
# window tells what it did on its standard output, the photo as a hash of its pixels.
#
#   filter_dialogs_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the gamma
# dialog with its preview (SCREENSHOT), of the motion blur's (-motionblur), of the noise dialog's
# typed preview (-noise), of the fade style's (-fade) and the hue/saturation's (-hsi), and of the
# window after the undo (-undo).
set -uo pipefail

demo=${1:?usage: filter_dialogs_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=filter_dialogs_input
demo_name=filter_dialogs_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"
# Drags from (x, y) by dx to the right in steps, as a hand does, and lets go. The press holds the
# pointer for the slider (the server's grab), so the moves and the release reach it in order.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  local step
  for step in 1 2 3 4; do
    xdotool mousemove "$(($1 + $3 * step / 4))" "$2"
  done
  xdotool mouseup 1
}
# Undoes on the canvas with Ctrl+Z and expects the photo it opened with, once the window has the
# focus back from the dialog (the keys go there).
undo_on_canvas() {
  focused "$window_xid"
  click "$canvas_x" "$canvas_y"
  xdotool key ctrl+z
  expect '^undo ' "^undo $original\$"
}

mkdir -p "$scratch/data" "$scratch/cache"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window_xid gamma_x gamma_y blur_x blur_y noise_x noise_y fade_x fade_y hsi_x hsi_y canvas_x canvas_y <<<"$reply"
told '^photo '
original=${reply#photo }

# Gamma: the slider dragged to the right previews a brighter photo; OK applies exactly it.
click "$gamma_x" "$gamma_y"
dialog_shown '^dialog gamma '
coords 1209; thumb_x=$x; thumb_y=$y
coords 1; ok_x=$x; ok_y=$y
drag "$thumb_x" "$thumb_y" 60
told '^preview gamma '
read -r _ _ preview value <<<"$reply"
[ "$preview" != "$original" ] || fail "the gamma preview is the unchanged photo"
[ "$value" != "1.00" ] || fail "the dragged gamma is still 1.00"
keep_shot "$keep"
click "$ok_x" "$ok_y"
expect '^(applied|unchanged) gamma' "^applied gamma $value $preview undo=1\$"
undo_on_canvas
keep_shot "$base-undo.png"

# Motion blur: dragged, previewed, applied by OK and undone.
click "$blur_x" "$blur_y"
dialog_shown '^dialog motionblur '
coords 1219; thumb_x=$x; thumb_y=$y
coords 1; ok_x=$x; ok_y=$y
drag "$thumb_x" "$thumb_y" 50
told '^preview motionblur '
read -r _ _ preview step <<<"$reply"
[ "$preview" != "$original" ] || fail "the motion blur preview is the unchanged photo"
keep_shot "$base-motionblur.png"
click "$ok_x" "$ok_y"
expect '^(applied|unchanged) motionblur' "^applied motionblur $step $preview undo=1\$"
undo_on_canvas

# Motion blur again, cancelled after a preview: the photo stays as it was.
click "$blur_x" "$blur_y"
dialog_shown '^dialog motionblur '
coords 1219; thumb_x=$x; thumb_y=$y
coords 2; cancel_x=$x; cancel_y=$y
drag "$thumb_x" "$thumb_y" -40
told '^preview motionblur '
read -r _ _ preview _ <<<"$reply"
[ "$preview" != "$original" ] || fail "the second motion blur preview is the unchanged photo"
click "$cancel_x" "$cancel_y"
expect '^(applied|unchanged) motionblur' "^unchanged motionblur $original\$"

# Noise: a number typed into the edit box previews after the typing pause, once.
click "$noise_x" "$noise_y"
dialog_shown '^dialog noise '
coords 2036; edit_x=$x; edit_y=$y
coords 2; cancel_x=$x; cancel_y=$y
click "$edit_x" "$edit_y"
xdotool key ctrl+a
xdotool type --delay 150 40
expect '^preview noise ' '^preview noise [0-9a-f]+ 40$'
keep_shot "$base-noise.png"
# What the taken number set off (the slider's move and its paint) has been drawn.
settled
[ "$(grep -c '^preview noise ' "$scratch/stdout")" -eq 1 ] || fail "the typed number previewed more than once"
click "$cancel_x" "$cancel_y"
expect '^(applied|unchanged) noise' "^unchanged noise $original\$"

# Fade style and hue/saturation: a dragged slider previews, OK applies exactly the preview and
# Ctrl+Z gives the photo back.
# drag_and_apply NAME BUTTON_X BUTTON_Y SLIDER_ID DX SHOT
drag_and_apply() {
  click "$2" "$3"
  dialog_shown "^dialog $1 "
  coords "$4"; thumb_x=$x; thumb_y=$y
  coords 1; ok_x=$x; ok_y=$y
  drag "$thumb_x" "$thumb_y" "$5"
  told "^preview $1 "
  read -r _ _ preview value <<<"$reply"
  [ "$preview" != "$original" ] || fail "the $1 preview is the unchanged photo"
  keep_shot "$6"
  click "$ok_x" "$ok_y"
  expect "^(applied|unchanged) $1" "^applied $1 $value $preview undo=1\$"
  undo_on_canvas
}
drag_and_apply fade "$fade_x" "$fade_y" 1158 40 "$base-fade.png"
drag_and_apply hsi "$hsi_x" "$hsi_y" 1148 60 "$base-hsi.png"

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "filter_dialogs_input: dragged sliders preview on the canvas, OK applies the preview and Ctrl+Z undoes it, Cancel leaves the photo"
