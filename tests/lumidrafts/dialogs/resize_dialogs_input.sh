#!/usr/bin/env bash
# Real X input into the resize dialogs' test window (xdotool): the resize dialog over the
# canvas's 640 x 480 photo, where a width typed with the ratio kept gives the height that keeps
# it, and OK resizes the photo on the canvas; then the shape dialog, whose fill box previews on
# the selected shape at once and whose OK applies it; then the picture source menu, the clip-art
# picker over a fixture folder, and the picture dialog over the added picture, whose X offset
# and resize dialog move and size it. The window tells what it heard on its standard output.
#
#   resize_dialogs_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the resize
# dialog after the typed width (SCREENSHOT), the canvas after OK (-resized), the shape dialog as
# it opens (-line) and after the fill was ticked (-shape), the clip-art picker (-clipart) and the
# picture dialog after the move and the resize (-picture).
set -uo pipefail

demo=${1:?usage: resize_dialogs_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=resize_dialogs_input
demo_name=resize_dialogs_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"
# Waits until the last "fields" line the window told is the given one.
fields_are() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(grep '^fields ' "$scratch/stdout" | tail -n 1)" = "fields $1" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for fields $1)"
    sleep 0.1
  done
  fail "the sides never became '$1': $(grep '^fields ' "$scratch/stdout" | tail -n 1)"
}

mkdir -p "$scratch/data" "$scratch/cache"
"$demo" --make-icons "$scratch/icon" || die "could not make the clip art"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" LUMIDRAFTS_ICON_DIR="$scratch/icon" \
  GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window_xid resize_x resize_y shape_x shape_y picture_x picture_y <<<"$reply"

# The resize dialog: 320 typed into the width with the ratio kept gives 240; OK resizes.
click "$resize_x" "$resize_y"
dialog_shown '^dialog resize '
coords 1070; click "$x" "$y"
xdotool key ctrl+a
xdotool type --delay 80 320
fields_are "320 240"
keep_shot "$keep"
coords 1; click "$x" "$y"
expect '^(photo|resize) ' '^photo 320 240$'
keep_shot "$base-resized.png"

# Opened again over the new size, the ratio box unticked: the height no longer follows.
click "$resize_x" "$resize_y"
dialog_shown '^dialog resize '
coords 1072; click "$x" "$y"
coords 1071; click "$x" "$y"
xdotool key ctrl+a
xdotool type --delay 80 100
fields_are "320 100"
coords 2; click "$x" "$y"
expect '^resize ' '^resize cancelled$'

# The shape dialog: ticking the fill previews on the shape at once; OK applies it.
click "$shape_x" "$shape_y"
dialog_shown '^dialog shape '
# The opening previews nothing (told before or after the dialog's line).
grep -q '^shape filled=0 alpha=200$' "$scratch/stdout" || fail "the shape changed at the opening"
keep_shot "$base-line.png"
coords 1611; click "$x" "$y"
expect '^shape filled' '^shape filled=1 alpha=200$'
keep_shot "$base-shape.png"
coords 1; click "$x" "$y"
# The window's end puts the old record back before the caller applies the new one.
expect '^shape (applied|unchanged|cancelled)' '^shape applied filled=1$'

# The picture source menu: a photo file or the clip art (no clipboard here). A double click on
# the first clip art chooses it; the picture dialog opens over it at the photo's top-left.
click "$picture_x" "$picture_y"
told '^menu open'
read -r _ _ _ _ icons_x icons_y <<<"$reply"
[ -n "$icons_y" ] || die "the source menu holds no second item: $reply"
menu_drawn "$window_xid"
click "$icons_x" "$icons_y"
dialog_shown '^dialog clipart '
keep_shot "$base-clipart.png"
coords 1306; xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
expect '^source ' "^source $scratch/icon/cartoon/c1\.png\$"
dialog_shown '^dialog picture '
grep -q '^picture rect=0,0,96,64$' "$scratch/stdout" || fail "the picture was not added at the top-left"
# X 200 moves the free picture; the resize dialog keeps its ratio: width 192 gives 128.
coords 1474; click "$x" "$y"
xdotool key ctrl+a
xdotool type --delay 80 200
coords 1684; click "$x" "$y"
picture_line=$dialog_line
dialog_shown '^dialog picture-resize '
resize_line=$dialog_line
dialog_line=$picture_line
words=($resize_line)
click "${words[4]}" "${words[5]}"
xdotool key ctrl+a
xdotool type --delay 80 192
click "${words[10]}" "${words[11]}"
expect '^picture rect=200' '^picture rect=200,0,392,128$'
keep_shot "$base-picture.png"
coords 1; click "$x" "$y"
expect '^picture (applied|unchanged|cancelled)' '^picture applied rect=200,0,392,128$'

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "$me: a typed width keeps the ratio and OK resizes the photo; the shape and picture dialogs preview and apply"
