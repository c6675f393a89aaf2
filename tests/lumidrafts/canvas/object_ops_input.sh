#!/usr/bin/env bash
# Real X input into the object operations' test window (xdotool): three overlapping shapes on a
# canvas in the object mode and a row of operation buttons. A click selects the top shape;
# Backward puts it below the one it overlaps and Forward back above; Duplicate adds a copy and
# Delete takes it away; Add picture adds a picture; Merge draws everything into the photo,
# grown by the 40 pixels the red shape reaches past the left edge; Undo brings the objects and
# the photo's size back, Redo merges again. The window tells its state on its standard output.
#
#   object_ops_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the start
# (SCREENSHOT), with the picture added (-added), merged (-merged) and undone (-undone).
set -uo pipefail

demo=${1:?usage: object_ops_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=object_ops_input
demo_name=object_ops_demo
. "$(dirname "$0")/../browser/x_input.sh"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window places <<<"$reply"
[ -n "$window" ] || die "the window said '$reply' instead of ready"
declare -A button
for place in $places; do button[${place%%=*}]=${place#*=}; done
press() {
  local at=${button[$1]:?no button $1}
  xdotool mousemove --window "$window" "${at%,*}" "${at#*,}" click 1
}
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

told '^state photo=900,600 selected=0 objects=red@[0-9,]+;green@[0-9,]+;blue@[0-9,]+;$'
# The blue shape's middle lies outside the others.
blue=$(sed -E 's/.*blue@([0-9]+,[0-9]+).*/\1/' <<<"$reply")
red=$(sed -E 's/.*red@([0-9]+,[0-9]+).*/\1/' <<<"$reply")
[ -n "$keep" ] && shot "$keep"

click_at "${blue%,*}" "${blue#*,}"
told 'selected=1 ' || fail "a click on the blue shape selected nothing"
press back
told 'objects=red@[0-9,]+;blue@[0-9,]+;green@[0-9,]+;$' || fail "Backward did not put blue below green only"
press front
told 'objects=red@[0-9,]+;green@[0-9,]+;blue@[0-9,]+;$' || fail "Forward did not put blue back on top"
press duplicate
told 'selected=1 objects=red@[0-9,]+;green@[0-9,]+;blue@[0-9,]+;blue@[0-9,]+;$' || fail "Duplicate added no copy"
press delete
told 'selected=0 objects=red@[0-9,]+;green@[0-9,]+;blue@[0-9,]+;$' || fail "Delete left the copy"

# The red shape's left part: 60 pixels left of its middle, clear of the others.
click_at $((${red%,*} - 60)) "${red#*,}"
told 'selected=1 ' || fail "a click on the red shape selected nothing"
press picture
told 'selected=1 objects=red@[0-9,]+;green@[0-9,]+;blue@[0-9,]+;picture@[0-9,]+;$' || fail "no picture added"
[ -n "$keep" ] && shot "${keep%.png}-added.png"

press merge
told '^state photo=940,600 selected=0 objects=$' || fail "the merge did not grow the photo by the red shape's reach"
[ -n "$keep" ] && shot "${keep%.png}-merged.png"
press undo
told '^state photo=900,600 selected=0 objects=red@[0-9,]+;green@[0-9,]+;blue@[0-9,]+;picture@[0-9,]+;$' ||
  fail "Undo did not bring the objects and the photo's size back"
[ -n "$keep" ] && shot "${keep%.png}-undone.png"
press redo
told '^state photo=940,600 selected=0 objects=$' || fail "Redo did not merge again"

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed "s/^/$demo_name: /" "$scratch/stderr"
  exit 1
fi
echo "object_ops_input: all steps passed ($reply)"
