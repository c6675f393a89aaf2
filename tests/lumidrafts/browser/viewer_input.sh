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
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "viewer_input: xdotool is missing (scripts/install-deps)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/viewer_input-XXXXXX")
demo_pid=
wm_pid=
finish() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid"; wait "$demo_pid"; fi
  if [ -n "$wm_pid" ] && kill -0 "$wm_pid" 2>/dev/null; then kill "$wm_pid"; wait "$wm_pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap finish EXIT

failures=0
fail() {
  echo "viewer_input: FAILED: $*"
  failures=$((failures + 1))
}
die() {
  echo "viewer_input: $*"
  [ -s "$scratch/stderr" ] && sed 's/^/viewer_demo: /' "$scratch/stderr"
  exit 1
}
# Waits (at most a minute, only so that a hung demo cannot hang the test) for a line the window
# tells that matches the pattern; the line goes to $reply. Lines already matched are not matched again.
seen=0
told() {
  local i line
  for ((i = 0; i < 600; i++)); do
    if line=$(tail -n +"$((seen + 1))" "$scratch/stdout" 2>/dev/null | grep -m1 -n -E "$1"); then
      seen=$((seen + ${line%%:*}))
      reply=${line#*:}
      return 0
    fi
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for: $1)"
    sleep 0.1
  done
  die "the window never told '$1' (it told: $(tail -n 3 "$scratch/stdout" | tr '\n' '|'))"
}
expect() {
  told "^$(printf '%s' "$1" | sed 's/[.[\*^$]/\\&/g')\$"
}
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null || true
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$maker" --make-photos "$scratch/photos" || die "could not make the photos"
beach=$scratch/photos/beach
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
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

xdotool key ctrl+Return
expect "show slide $beach/shore3.jpg $screen"
sleep 0.5
[ -n "$keep" ] && shot "${keep%.png}-show.png"
xdotool key Escape
expect "selected $beach/shore3.jpg 320 x 210"
[ -n "$keep" ] && shot "${keep%.png}-closed.png"

xdotool key Return
expect "show full $beach/shore3.jpg $screen"
xdotool key Right
expect "show full $beach/shore4.jpg $screen"
xdotool key Escape
expect "selected $beach/shore4.jpg 360 x 120"

[ "$failures" -eq 0 ] || exit 1
echo "viewer_input: passed"
