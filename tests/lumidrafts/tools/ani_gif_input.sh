#!/usr/bin/env bash
# Real X input into the animated GIF tab's test window (xdotool): the add menu and the add-photos
# dialog put three photos (red, green, blue) into the strip; the first frame dragged behind the
# last one reorders the strip; a ratio typed shows with its "%" once Tab or a click leaves the
# edit, and the GIF takes it; Save, with the proposed name confirmed in the file dialog, writes a
# GIF whose images come in the strip's new order. The window tells what it heard on its standard
# output.
#
#   ani_gif_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the tab with
# the three frames (SCREENSHOT), of the drag under way (-drag), after it (-moved), of the ratio
# edit left (-ratio) and of the file dialog (-save).
set -uo pipefail

demo=${1:?usage: ani_gif_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=ani_gif_input
demo_name=ani_gif_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"
# The centre of item N (from 0) of the last menu told: sets $x and $y.
menu_item() {
  local words=($menu_line)
  x=${words[2 + 2 * $1]:-}
  y=${words[3 + 2 * $1]:-}
  [ -n "$x" ] && [ -n "$y" ] || die "no item $1 in: $menu_line"
}
# The centre of thumbnail N (from 0) of the last "frames" line: sets $x and $y.
cell() {
  local words=($frames_line) i
  for ((i = 0; i < ${#words[@]}; i++)); do
    if [ "${words[i]}" = CELLS ]; then
      x=${words[i + 1 + 2 * $1]:-}
      y=${words[i + 2 + 2 * $1]:-}
      [ -n "$x" ] && [ -n "$y" ] && return 0
    fi
  done
  die "no thumbnail $1 in: $frames_line"
}

mkdir -p "$scratch/data" "$scratch/cache" "$scratch/photos" "$scratch/home"
"$demo" --make-photos "$scratch/photos" || die "could not make the photos"
start_window_manager
HOME="$scratch/home" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable \
  NO_AT_BRIDGE=1 "$demo" "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window_xid add_x add_y save_x save_y <<<"$reply"
drawn "$window_xid"

# Add: its menu's first item opens the add-photos dialog in the photos' folder; all are chosen.
click "$add_x" "$add_y"
told '^menu open '
menu_line=$reply
menu_drawn "$window_xid"
menu_item 0
click "$x" "$y"
dialog_shown '^dialog add '
coords 1306
click "$x" "$y"
xdotool key ctrl+a
# The list shows every photo selected before OK is clicked.
settled "$(awk '{print $3}' <<<"$dialog_line")"
coords 1
click "$x" "$y"
expect '^frames ' '^frames 3 [a-z]+,[a-z]+,[a-z]+ CELLS '
frames_line=$reply
read -r _ _ order _ <<<"$frames_line"
IFS=, read -r first second third <<<"$order"
[ "$(tr , '\n' <<<"$order" | sort | tr '\n' ' ')" = "blue green red " ] || fail "the strip holds '$order'"
keep_shot "$keep"

# A click selects the first frame alone; a press on it then drags it behind the last one.
cell 0
from_x=$x from_y=$y
cell 2
to_x=$((x + 55)) to_y=$y
xdotool mousemove "$from_x" "$from_y" click 1
# Aside from the click, so that it is no double click (which asks for the display time).
from_x=$((from_x + 12))
xdotool mousemove "$from_x" "$from_y" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((from_x + (to_x - from_x) * step / 8)) "$to_y"
done
keep_shot "$base-drag.png"
xdotool mouseup 1
expect '^frames ' "^frames 3 $second,$third,$first CELLS "
keep_shot "$base-moved.png"

# The ratio edit checks its number when it is left: 60 typed sets the GIF's ratio at once, and
# the edit shows "60%" once Tab leaves it; 80 typed and a click on the strip shows "80%".
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit='
read -r _ ratio_x ratio_y _ <<<"$reply"
click "$ratio_x" "$ratio_y"
xdotool key End shift+Home
xdotool type --delay 60 60
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=60 uses=60$'
xdotool key Tab
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=60% uses=60$'
# Aside from the last click, so that it is no double click (which selects a word).
click $((ratio_x - 12)) "$ratio_y"
xdotool key End shift+Home
xdotool type --delay 60 80
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=80 uses=80$'
cell 1
click "$x" "$y"
becomes '^ratio ' '^ratio [0-9]+ [0-9]+ edit=80% uses=80$'
settled
keep_shot "$base-ratio.png"

# Save: the file dialog proposes anigif in the photos' folder; Return takes it.
click "$save_x" "$save_y"
windows_shown 2 || die "the file dialog never showed"
# The file dialog has the focus and has been drawn: Return reaches it.
focus_leaves "$window_xid"
keep_shot "$base-save.png"
xdotool key Return
expect '^message ' '^message Saved.File size: '
[ -s "$scratch/photos/anigif.gif" ] || die "no GIF was written"
frames=$("$demo" --frames "$scratch/photos/anigif.gif")
[ "$frames" = "gif 3 $second,$third,$first" ] || fail "the GIF holds '$frames', the strip $second,$third,$first"

if [ "$failures" -ne 0 ]; then
  sed 's/^/ani_gif_demo: /' "$scratch/stdout"
  exit 1
fi
echo "ani_gif_input: three photos added; the dragged frame moved to the end; the ratio edit shows its ratio once left; the saved GIF is $second, $third, $first"
