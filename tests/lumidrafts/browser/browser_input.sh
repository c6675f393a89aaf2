#!/usr/bin/env bash
# Real X input into the browser's test window (xdotool): a click on a folder in the tree lists its
# photos, the wheel scrolls the thumbnail list, and a double click on a thumbnail reaches the
# list's listener with that photo's path. The window tells what it heard on its standard output.
#
#   browser_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures taken after the
# listing (SCREENSHOT) and after the scrolling (SCREENSHOT-scrolled.png).
set -uo pipefail

demo=${1:?usage: browser_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "browser_input: xdotool is missing (scripts/install-deps)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/browser_input-XXXXXX")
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
  echo "browser_input: FAILED: $*"
  failures=$((failures + 1))
}
die() {
  echo "browser_input: $*"
  [ -s "$scratch/stderr" ] && sed 's/^/browser_demo: /' "$scratch/stderr"
  exit 1
}
# Waits (at most a minute, only so that a hung demo cannot hang the test) for a line the window
# tells that matches the pattern; the line goes to $reply.
told() {
  local i
  for ((i = 0; i < 600; i++)); do
    reply=$(grep -m1 -E "$1" "$scratch/stdout" 2>/dev/null) && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for: $1)"
    sleep 0.1
  done
  die "the window never told '$1'"
}
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null || import -window root "$1" 2>/dev/null || true
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$demo" --make-photos "$scratch/photos" || die "could not make the photos"
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
fi
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window fx fy <<<"$reply"
[ -n "$fy" ] || die "the window said '$reply' instead of ready"

xdotool mousemove --window "$window" "$fx" "$fy" click 1
told '^listed '
[ "$reply" = "listed $scratch/photos/beach 40" ] || fail "a click on the folder told '$reply'"
# The loader has written the cache once every thumbnail was made.
for ((i = 0; i < 600; i++)); do
  [ -e "$scratch/photos/beach/photothumb.db" ] && break
  sleep 0.1
done
[ -e "$scratch/photos/beach/photothumb.db" ] || fail "no thumbnail cache in the listed folder"
[ -n "$keep" ] && shot "$keep"

# Two notches down over the list, then a double click on the top-left cell.
xdotool mousemove --window "$window" 640 300 click 5 click 5
xdotool mousemove --window "$window" 340 60 click --repeat 2 --delay 80 1
told '^dclick '
read -r _ path scroll <<<"$reply"
case $path in
  "$scratch/photos/beach/shore"*.jpg) ;;
  *) fail "the double click told '$path'" ;;
esac
[ "$path" != "$scratch/photos/beach/shore1.jpg" ] || fail "the wheel did not scroll (the first photo is still at the top)"
[ "${scroll#scrollY=}" -gt 0 ] 2>/dev/null || fail "the list tells $scroll after the wheel"
[ -n "$keep" ] && shot "${keep%.png}-scrolled.png"

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed 's/^/browser_demo: /' "$scratch/stderr"
  exit 1
fi
echo "browser_input: all steps passed ($reply)"
