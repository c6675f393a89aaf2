#!/usr/bin/env bash
# Real X input into the decimal boxes of the filter dialogs (xdotool), under openbox:
#   1. in the sharpen and the Gaussian blur dialog, "2." typed into the radius box previews on the
#      worker, which disables the dialog and gives the focus back after; a "5" typed then goes
#      after the "2." as it would in any box, and the radius is 2.5;
#   2. under a decimal-comma locale (de_DE.UTF-8, made with localedef in the scratch folder when
#      the machine lacks it) the brightness, gamma, blur and sharpen boxes show the numbers their
#      sliders set as they read them back, with a point, and "2.5" typed reads as 2.5.
# The window tells what its boxes show on its standard output.
#
#   typing_dialogs_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the sharpen
# dialog after the preview that followed "2." (SCREENSHOT), and, under the decimal-comma locale, of
# the brightness (-bright), the gamma (-gamma) and the blur (-blur) dialogs.
set -uo pipefail

demo=${1:?usage: typing_dialogs_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=typing_dialogs_input
demo_name=typing_dialogs_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"

# Waits (at most a minute) until the window manager has made the X window the active one, so that
# keys go to it.
await_active() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 never became the active window"
}

# Starts the demo with the given environment words before it; its stdout is read afresh.
start_demo() {
  [ -z "$demo_pid" ] || { kill "$demo_pid" 2>/dev/null; wait "$demo_pid" 2>/dev/null; }
  : >"$scratch/stdout"
  seen=0
  env "$@" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
    "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
  demo_pid=$!
  told '^ready '
  read -r _ _ sharpen_x sharpen_y blur_x blur_y bright_x bright_y gamma_x gamma_y <<<"$reply"
}

# open NAME X Y: opens a dialog from its button; its line in $dialog_line, its window in $dialog.
open_dialog() {
  click "$2" "$3"
  dialog_shown "^dialog $1 "
  read -r _ _ dialog _ <<<"$dialog_line"
  await_active "$dialog"
}
close_dialog() {
  coords 2
  click "$x" "$y"
  told "^closed $1\$"
}

# A threaded radius dialog: "2." typed previews; "5" typed after it goes behind the "2.".
type_after_preview() {
  local name=$1 bx=$2 by=$3 shot_file=$4
  open_dialog "$name" "$bx" "$by"
  told "^preview $name "
  await_active "$dialog"
  coords 2036
  click "$x" "$y"
  xdotool key ctrl+a
  xdotool type --delay 120 "2."
  expect "^preview $name " "^preview $name 2\\. 2\$"
  await_active "$dialog"
  [ -z "$shot_file" ] || keep_shot "$shot_file"
  xdotool type "5"
  expect "^preview $name " "^preview $name 2\\.5 2\\.5\$"
  close_dialog "$name"
}

# check_shown LINE: a "box NAME ID TEXT VALUE" line whose text is the value as the "C" locale
# writes it, with the text's own number of decimals.
check_shown() {
  local text value
  read -r _ _ _ text value <<<"$1"
  if ! awk -v t="$text" -v v="$value" 'BEGIN {
        if (t !~ /^-?[0-9]+(\.[0-9]+)?$/) exit 1
        d = index(t, ".") ? length(t) - index(t, ".") : 0
        diff = t - v; if (diff < 0) diff = -diff
        exit !(diff <= 0.5 / 10 ^ d + 1e-9) }'; then
    fail "the box shows '$text' for $value: $1"
  fi
}
# step_slider NAME SLIDER BOX VALUE [threaded]: a click on the slider's thumb and a press of the
# right arrow move it one step; the box shows the new value, which must be VALUE. In a threaded
# dialog the click's release starts a preview, and the dialog takes no keys until it has ended.
step_slider() {
  coords "$2"
  click "$x" "$y"
  [ -z "${5:-}" ] || told "^preview $1 "
  xdotool key Right
  told "^box $1 $3 "
  check_shown "$reply"
  read -r _ _ _ _ value <<<"$reply"
  [ "$value" = "$4" ] || fail "the $1 slider stepped to $value, not $4"
}
# type_number NAME BOX TEXT VALUE: TEXT typed into the box; the dialog then holds VALUE.
type_number() {
  coords "$2"
  click "$x" "$y"
  xdotool key ctrl+a
  xdotool type --delay 120 "$3"
  told "^box $1 $2 ${3//./\\.} "
  read -r _ _ _ _ value <<<"$reply"
  [ "$value" = "$4" ] || fail "'$3' typed into the $1 box gives $value, not $4"
}

mkdir -p "$scratch/data" "$scratch/cache"
start_window_manager

# 1. The focus given back after a threaded preview keeps the caret where the typing left it.
start_demo LANG=C.UTF-8
type_after_preview sharpen "$sharpen_x" "$sharpen_y" "$keep"
type_after_preview blur "$blur_x" "$blur_y" ""

# 2. Under a decimal-comma locale.
comma=de_DE.UTF-8
locales=
if [ "$(LC_ALL=$comma /usr/bin/printf '%.1f' 2.5 2>/dev/null)" != "2,5" ]; then
  locales=$scratch/locale
  mkdir -p "$locales"
  localedef -c -i de_DE -f UTF-8 "$locales/$comma" >/dev/null 2>&1
  [ "$(LOCPATH=$locales LC_ALL=$comma /usr/bin/printf '%.1f' 2.5 2>/dev/null)" = "2,5" ] ||
    die "no decimal-comma locale: localedef could not make $comma (the locales package, scripts/install-deps)"
fi
start_demo ${locales:+LOCPATH=$locales} LANG=$comma LC_ALL=

base=${keep%.png}
open_dialog brightness "$bright_x" "$bright_y"
told '^box brightness 1207 '
check_shown "$reply"
told '^box brightness 1205 '
check_shown "$reply"
step_slider brightness 1211 1207 1.2
step_slider brightness 1209 1205 1.2
# 2.5 lies between the slider's steps 2.4 and 2.6; the nearer one above is taken.
type_number brightness 1207 2.5 2.6
keep_shot "$base-bright.png"
close_dialog brightness

open_dialog gamma "$gamma_x" "$gamma_y"
told '^box gamma 1205 '
check_shown "$reply"
# The gamma's box only shows the slider's value.
step_slider gamma 1209 1205 1.25
keep_shot "$base-gamma.png"
close_dialog gamma

open_dialog blur "$blur_x" "$blur_y"
told '^box blur 2036 '
check_shown "$reply"
told '^preview blur '
await_active "$dialog"
step_slider blur 2034 2036 1.1 threaded
# The blur reads a typed radius after the typing pause, on the worker.
coords 2036
click "$x" "$y"
xdotool key ctrl+a
xdotool type --delay 120 "2.5"
expect '^preview blur ' '^preview blur 2\.5 2\.5$'
await_active "$dialog"
keep_shot "$base-blur.png"
close_dialog blur

open_dialog sharpen "$sharpen_x" "$sharpen_y"
told '^box sharpen 2036 '
check_shown "$reply"
told '^preview sharpen '
await_active "$dialog"
step_slider sharpen 2034 2036 1.6
close_dialog sharpen

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "typing_dialogs_input: a number typed on after a preview goes where the caret was; under a decimal-comma locale the boxes show what they read"
