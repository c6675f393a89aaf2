#!/usr/bin/env bash
# Real X input into the viewer page's test window (xdotool): a click on a thumbnail shows that
# photo in the preview, the arrow keys step the selection, Ctrl+Enter starts a slide show over the
# whole screen and Escape closes it with the viewer as it was; Enter opens the full-screen view,
# the right arrow steps it, and after Escape the photo shown last is the selected one.
#
#   viewer_input.sh DEMO BROWSER_DEMO [SCREENSHOT]
#
# BROWSER_DEMO makes the photos. Without a display it runs itself under its own Xvfb. SCREENSHOT
# keeps pictures of the viewer after the click (SCREENSHOT), of the slide show (-show) and of the
# viewer after it closed (-closed).
set -uo pipefail

demo=${1:?usage: viewer_input.sh DEMO BROWSER_DEMO [SCREENSHOT]}
maker=${2:?usage: viewer_input.sh DEMO BROWSER_DEMO [SCREENSHOT]}
keep=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
me=viewer_input
demo_name=viewer_demo
. "$(dirname "$0")/x_input.sh"

expect() {
  told "^$(printf '%s' "$1" | sed 's/[.[\*^$]/\\&/g')\$"
}
"$maker" --make-photos "$scratch/photos" || die "could not make the photos"
beach=$scratch/photos/beach
start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$beach" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window x y <<<"$reply"
[ -n "$y" ] || die "the window said '$reply' instead of ready"
screen=$(xdotool getdisplaygeometry | tr ' ' x)

xdotool mousemove --window "$window" "$x" "$y" click 1
expect "selected $beach/shore1.jpg 240 x 150"
[ -n "$keep" ] && shot "$keep"
xdotool key Right Right
expect "selected $beach/shore3.jpg 320 x 210"

# A show is told once it is laid out; keys go to it once it is drawn and has the focus.
show_has_the_focus() {
  shown_other $shown
  focused "$other" || fail "the show never had the focus"
}
shown=$(xdotool search --onlyvisible --pid "$demo_pid")
xdotool key ctrl+Return
expect "show slide $beach/shore3.jpg $screen"
show_has_the_focus
[ -n "$keep" ] && shot "${keep%.png}-show.png"
xdotool key Escape
expect "selected $beach/shore3.jpg 320 x 210"
[ -n "$keep" ] && shot "${keep%.png}-closed.png"

xdotool key Return
expect "show full $beach/shore3.jpg $screen"
show_has_the_focus
xdotool key Right
expect "show full $beach/shore4.jpg $screen"
xdotool key Escape
expect "selected $beach/shore4.jpg 360 x 120"

[ "$failures" -eq 0 ] || exit 1
echo "viewer_input: passed"
