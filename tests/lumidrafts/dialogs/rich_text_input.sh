#!/usr/bin/env bash
# Real X input into the rich text dialog's test window (xdotool): the dialog opens over the
# canvas, the default text is replaced by typed text of two paragraphs (Enter in the editor
# breaks the paragraph rather than pressing OK), which is then made bold with the bar's
# button; OK places the rich text object on the canvas, where it shows. A second opening is
# cancelled and places nothing. The window tells what it heard on its standard output.
#
#   rich_text_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the dialog
# with the bold text (SCREENSHOT) and of the canvas with the object placed (-canvas).
set -uo pipefail

demo=${1:?usage: rich_text_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=rich_text_input
demo_name=rich_text_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"

mkdir -p "$scratch/data" "$scratch/cache"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ _ button_x button_y <<<"$reply"

click "$button_x" "$button_y"
dialog_shown '^dialog richedit '
focused "$(awk '{print $3}' <<<"$dialog_line")"
coords 1647; click "$x" "$y"
xdotool key ctrl+a
xdotool type --delay 30 "Hello"
xdotool key Return
xdotool type --delay 30 "rich text"
xdotool key ctrl+a
coords 1099; click "$x" "$y"
keep_shot "$keep"
coords 1; click "$x" "$y"
expect '^placed ' '^placed objects=1 rect=[0-9-]+,[0-9-]+,[0-9-]+,[0-9-]+ bold=1 text=Hello[|]rich text ink=[1-9][0-9]*$'
[[ "$reply" =~ rect=([0-9-]+),[0-9-]+,([0-9-]+), ]] && [ $((BASH_REMATCH[2] - BASH_REMATCH[1])) -eq 200 ] ||
  fail "the new object is not 200 wide: $reply"
keep_shot "$base-canvas.png"

# Cancel places nothing.
click "$button_x" "$button_y"
dialog_shown '^dialog richedit '
focused "$(awk '{print $3}' <<<"$dialog_line")"
coords 2; click "$x" "$y"
expect '^cancelled ' '^cancelled objects=1$'

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "rich_text_input: typed text made bold in the dialog is placed on the canvas by OK, and Cancel places nothing"
