#!/usr/bin/env bash
# Real X input into the capture tools' test window (xdotool): a region marked from upper left to
# lower right and one marked from lower right to upper left reach the editor tab with the right
# rectangle, pixels and a time name; Escape in the middle of a region lets go of the screen, so
# that clicks reach the windows again; the eyedropper dragged onto the blue half and a click on
# the magnifier copy "0000ff".
#
#   capture_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the tools
# (-tools), a region being marked (-marking), the eyedropper on blue (-dropper) and the picked
# colour (SCREENSHOT).
set -uo pipefail

demo=${1:?usage: capture_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=capture_input
demo_name=capture_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

mkdir -p "$scratch/data" "$scratch/cache"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ picker region_x region_y clip_x clip_y edit_x edit_y dropper_x dropper_y mag_x mag_y tool <<<"$reply"
# The capture tool leaves the screen while the user picks and comes back after: a click before
# it is back would miss its buttons.
tool_back() {
  local i
  for ((i = 0; i < 600; i++)); do
    xwininfo -id "$tool" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    sleep 0.1
  done
  die "the capture tool never came back"
}
# The first click goes to the capture tool once it has been painted: before that it takes none.
drawn "$tool"
keep_shot "$base-tools.png"

# The target: red from x 700 to 849, blue from 850 to 999, y 420 to 519.
name='capture-[0-9]{8}-[0-9]{6}\.png'
mark() {  # X1 Y1 X2 Y2 [SHOT]
  click "$region_x" "$region_y"
  told '^picking$'
  xdotool mousemove "$1" "$2" click 1
  told "^started $1 $2\$"
  xdotool mousemove "$3" "$4"
  told "^corner $3 $4\$"
  [ -n "${5:-}" ] && keep_shot "$5"
  xdotool click 1
  told '^released$'
}
mark 720 440 880 490 "$base-marking.png"
expect '^captured ' "^captured $name 160x50 720 440 880 490 ffff0000 ff0000ff\$"
tool_back
mark 980 500 820 430
expect '^captured ' "^captured $name 160x70 820 430 980 500 ffff0000 ff0000ff\$"
tool_back

# Escape with a region half marked: nothing is captured and clicks reach the windows again.
click "$region_x" "$region_y"
told '^picking$'
xdotool mousemove 750 450 click 1
told '^started 750 450$'
xdotool key Escape
told '^released$'
tool_back
click "$clip_x" "$clip_y"
expect '^(output|captured) ' '^output 0$'
click "$edit_x" "$edit_y"
expect '^(output|captured) ' '^output 1$'

# The eyedropper dragged over red onto blue, then a click on the magnifier picks the colour. Each
# move waits until the eyedropper holds the screen and has looked at the last place: a move made
# before it holds the screen reaches it never.
# The picker is made the active window first, as a click on it would: the press then goes to the
# picker alone, with no click of the manager's focusing it on the way.
xdotool windowactivate --sync "$picker" >/dev/null 2>&1
for ((i = 0; i < 600; i++)); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$picker" ] && break
  sleep 0.1
done
xdotool mousemove "$dropper_x" "$dropper_y" mousedown 1
told '^dragging$'
xdotool mousemove 760 470
told '^looking ff0000$'
xdotool mousemove 925 470
told '^looking 0000ff$'
keep_shot "$base-dropper.png"
xdotool mouseup 1
told '^dropped$'

expect '^colour ' '^colour 0000ff$'
click "$mag_x" "$mag_y"
expect '^picked ' '^picked 0000ff 0000ff$'
[ -z "$keep" ] || settled
keep_shot "$keep"

if [ "$failures" -ne 0 ]; then
  sed 's/^/capture_demo: /' "$scratch/stdout"
  exit 1
fi
echo "capture_input: regions marked both ways captured with their pixels; Escape lets go of the screen; the eyedropper copies 0000ff"
