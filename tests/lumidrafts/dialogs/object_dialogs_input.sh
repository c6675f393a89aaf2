#!/usr/bin/env bash
# Real X input into the object dialogs' test window (xdotool): the text dialog opened on the
# canvas's text object, where typed text and a colour chosen in the colour popup show on the
# object at once, and OK applies them with a history step; then the symbol and balloon dialogs of
# a new object, closed with Cancel.
#
#   object_dialogs_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps a picture of the dialog
# over the canvas after the edits (SCREENSHOT), of the canvas after OK (-applied) and of the
# symbol and balloon dialogs (-symbol, -balloon).
set -uo pipefail

demo=${1:?usage: object_dialogs_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=object_dialogs_input
demo_name=object_dialogs_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/dialog_input.sh"

mkdir -p "$scratch/data" "$scratch/balloon"
"$demo" --make-balloons "$scratch/balloon" || die "could not make the balloon shapes"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" LUMIDRAFTS_BALLOON_DIR="$scratch/balloon" GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window_xid text_x text_y symbol_x symbol_y balloon_x balloon_y <<<"$reply"
told '^object text=Hello colour=#FFFFFF$'

click "$text_x" "$text_y"
dialog_shown '^dialog text '
# The text: everything typed over, shown on the object as it is typed.
coords 1083; click "$x" "$y"
xdotool key ctrl+a
xdotool type --delay 40 "Sunny day"
told '^object text=Sunny day colour=#FFFFFF$'
# The colour: red from the popup.
coords 1094; click "$x" "$y"
told '^colours '
read -r _ red_x red_y colours_xid <<<"$reply"
drawn "$colours_xid"
click "$red_x" "$red_y"
told '^object text=Sunny day colour=#FF0000$'
keep_shot "$keep"
coords 1; click "$x" "$y"
told '^(applied|unchanged|cancelled)'
[[ "$reply" =~ ^applied\ text=Sunny\ day\ colour=#FF0000\ undo=1$ ]] || fail "OK applied not the edits: $reply"
keep_shot "$base-applied.png"

# The symbol and balloon dialogs of a new object come up and close with Cancel.
for kind in symbol balloon; do
  if [ "$kind" = symbol ]; then click "$symbol_x" "$symbol_y"; else click "$balloon_x" "$balloon_y"; fi
  dialog_shown "^dialog $kind "
  keep_shot "$base-$kind.png"
  coords 2; click "$x" "$y"
  told '^(cancelled|symbol|balloon)'
  [ "$reply" = cancelled ] || fail "Cancel of the $kind dialog told: $reply"
done

if [ "$failures" -ne 0 ]; then
  sed "s/^/$demo_name: /" "$scratch/stdout"
  exit 1
fi
echo "$me: typed text and a chosen colour show on the object, and OK applies them"
