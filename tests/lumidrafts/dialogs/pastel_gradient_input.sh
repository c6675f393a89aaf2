#!/usr/bin/env bash
# Real X input into the test window of the motion blur, pastel, pen, pencil, linear gradient and
# perspective dialogs (xdotool): a slider dragged updates the canvas's preview when it is let go,
# OK applies exactly what the canvas showed and Ctrl+Z on the window undoes it, Cancel leaves
# the photo as it was, a typed perspective amount is previewed after the pause, and the pencil's
# apply-colour box recomputes. The window tells what happened on its standard output.
#
#   pastel_gradient_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the motion
# blur dialog after the drag (SCREENSHOT), the photo after OK (-applied), the pastel dialog
# (-pastel), the perspective dialog after typing (-perspective) and the gradient (-gradient).
set -uo pipefail

demo=${1:?usage: pastel_gradient_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=pastel_gradient_input
demo_name=pastel_gradient_demo
. "$(dirname "$0")/../browser/x_input.sh"
die() {
  echo "$me: $*"
  sed "s/^/$demo_name: /" "$scratch/stdout" "$scratch/stderr"
  exit 1
}
keep_shot() { [ -z "$keep" ] || shot "$1"; }
base=${keep%.png}
click() { xdotool mousemove "$1" "$2" click 1; }

# The hash in the last told line.
last_hash() { awk '{print $NF}' <<<"$reply"; }
# Opens dialog number N (0 motion blur ... 5 perspective) and waits for its first preview and
# its controls: $shown is the canvas's picture, $dialog_line the controls, $sliders their ends.
open_dialog() {
  click "${buttons[$((2 * $1))]}" "${buttons[$((2 * $1 + 1))]}"
  told '^shown '
  shown=$(last_hash)
  told "^dialog $2 "
  dialog_line=$reply
  sliders=$(grep '^slider ' "$scratch/stdout")
  # The window manager placed the dialog: the controls are told within it.
  local xid
  xid=$(awk '{print $3}' <<<"$dialog_line")
  local info
  info=$(xwininfo -id "$xid")
  dialog_x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  dialog_y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
}
# The centre of a control of the dialog: coords ID sets $x and $y.
coords() {
  local words=($dialog_line) i
  for ((i = 3; i < ${#words[@]}; i += 3)); do
    if [ "${words[i]}" = "$1" ]; then
      x=$((dialog_x + words[i + 1]))
      y=$((dialog_y + words[i + 2]))
      return 0
    fi
  done
  die "no control $1 in: $dialog_line"
}
# Drags the thumb of slider ID from position FROM to position TO and lets go.
drag() {
  local line min max lx hx sy
  line=$(grep "^slider $1 " <<<"$sliders" | tail -n 1)
  read -r _ _ min max lx sy hx _ <<<"$line"
  lx=$((dialog_x + lx))
  hx=$((dialog_x + hx))
  sy=$((dialog_y + sy))
  local from_x=$((lx + (hx - lx) * ($2 - min) / (max - min)))
  local to_x=$((lx + (hx - lx) * ($3 - min) / (max - min)))
  xdotool mousemove "$from_x" "$sy" mousedown 1
  local step
  for step in 1 2 3 4; do xdotool mousemove $((from_x + (to_x - from_x) * step / 4)) "$sy"; done
  xdotool mouseup 1
}
# Waits for the preview after an input: a picture other than the one shown before.
preview_changes() {
  told '^shown '
  local now
  now=$(last_hash)
  [ "$now" != "$shown" ] || fail "$1: the preview did not change"
  shown=$now
}

mkdir -p "$scratch/data"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ main_xid photo rest <<<"$reply"
buttons=($rest)

# Motion blur: the drag previews, OK applies that picture, Ctrl+Z brings the photo back.
open_dialog 0 motionblur
[ "$shown" != "$photo" ] || fail "motion blur: no first preview"
drag 1219 20 36
preview_changes "motion blur drag"
keep_shot "$keep"
coords 1
click "$x" "$y"
told '^(applied|cancelled) motionblur '
[[ "$reply" == applied* ]] || fail "motion blur: OK applied nothing ($reply)"
[ "$(last_hash)" = "$shown" ] || fail "motion blur: OK applied another picture than the preview"
keep_shot "$base-applied.png"
xdotool windowactivate --sync "$main_xid" 2>/dev/null
xdotool key ctrl+z
told '^undo '
[ "$(last_hash)" = "$photo" ] || fail "motion blur: Ctrl+Z did not bring the photo back"

# Pastel: a drag previews, Cancel leaves the photo as it was.
open_dialog 1 pastel
drag 1197 5 11
preview_changes "pastel drag"
keep_shot "$base-pastel.png"
coords 2
click "$x" "$y"
told '^(applied|cancelled) pastel '
[[ "$reply" == cancelled* ]] || fail "pastel: Cancel applied something ($reply)"
[ "$(last_hash)" = "$photo" ] || fail "pastel: after Cancel the photo changed"

# Pencil: the apply-colour box recomputes; OK applies that picture.
open_dialog 3 pencil
coords 1533
click "$x" "$y"
preview_changes "pencil colour"
coords 1
click "$x" "$y"
told '^(applied|cancelled) pencil '
[ "$(last_hash)" = "$shown" ] || fail "pencil: OK applied another picture than the preview ($reply)"
xdotool windowactivate --sync "$main_xid" 2>/dev/null
xdotool key ctrl+z
told '^undo '
[ "$(last_hash)" = "$photo" ] || fail "pencil: Ctrl+Z did not bring the photo back"

# Perspective: a typed amount is previewed after the pause; OK applies it.
open_dialog 5 perspective
coords 2018
click "$x" "$y"
xdotool key ctrl+a BackSpace
xdotool type --delay 50 -- "-40"
preview_changes "perspective typing"
keep_shot "$base-perspective.png"
coords 1
click "$x" "$y"
told '^(applied|cancelled) perspective '
[[ "$reply" == applied* ]] || fail "perspective: OK applied nothing ($reply)"
[ "$(last_hash)" = "$shown" ] || fail "perspective: OK applied another picture than the preview"
xdotool windowactivate --sync "$main_xid" 2>/dev/null
xdotool key ctrl+z
told '^undo '
[ "$(last_hash)" = "$photo" ] || fail "perspective: Ctrl+Z did not bring the photo back"

# Linear gradient: a longer range previews; OK applies it.
open_dialog 4 gradient
drag 1226 30 120
preview_changes "gradient drag"
keep_shot "$base-gradient.png"
coords 1
click "$x" "$y"
told '^(applied|cancelled) gradient '
[ "$(last_hash)" = "$shown" ] || fail "gradient: OK applied another picture than the preview ($reply)"

[ "$failures" -eq 0 ] || die "$failures step(s) failed"
echo "$me: passed"
