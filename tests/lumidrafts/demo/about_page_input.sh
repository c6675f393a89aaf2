#!/usr/bin/env bash
# Real X input into the demo's about page under a window manager: Escape closes the about box
# that lies over the progress dialog, then Escape in the progress dialog cancels the operation,
# whose owner ends the demo. The demo tells both on its standard error.
#
#   about_page_input.sh DEMO [SCREENSHOT]
#
# It runs on an X server and window manager of its own. SCREENSHOT keeps the picture taken while
# the about box is open.
set -uo pipefail

demo=${1:?usage: about_page_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${ABOUT_PAGE_OWN_SERVER:-}" ]; then
  ABOUT_PAGE_OWN_SERVER=1 exec "$(dirname "$0")/../../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
for tool in xdotool openbox xprop; do
  command -v $tool >/dev/null || { echo "about_page_input: $tool is missing (scripts/install-deps)"; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/about_page_input-XXXXXX")
demo_pid=
wm_pid=
finish() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid"; wait "$demo_pid"; fi
  if [ -n "$wm_pid" ] && kill -0 "$wm_pid" 2>/dev/null; then kill "$wm_pid"; wait "$wm_pid"; fi
  rm -rf "$scratch"
}
trap finish EXIT

die() {
  echo "about_page_input: FAILED: $*"
  [ -s "$scratch/stderr" ] && sed 's/^/lumidrafts-demo: /' "$scratch/stderr"
  exit 1
}

# Waits (with a generous bound that only keeps a hung demo from hanging the test) for a line.
wait_for_line() {
  for _ in $(seq 1 600); do
    grep -qx "$1" "$scratch/stderr" 2>/dev/null && return 0
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qx "$1" "$scratch/stderr" 2>/dev/null
}

# Keys go to the window the manager gives the focus.
press_escape_in() {
  local window
  window=$(xdotool search --sync --limit 1 --name "$1") || die "no window named $1"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers Escape
}

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" XDG_DATA_HOME="$scratch/home/data"
export XDG_CACHE_HOME="$scratch/home/cache" LUMIDRAFTS_DATA_DIR="$scratch/home/lumidrafts"
mkdir -p "$HOME"
openbox >/dev/null 2>&1 &
wm_pid=$!
# The demo's windows come up managed: a manager still starting would take them over later and
# drop the focus the input goes to.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# A sanitized demo ends holding GTK's, Pango's and fontconfig's process-wide caches, which its
# leak check would count: the framework's own test program checks leaks, this test checks input.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" --page about 2>"$scratch/stderr" &
demo_pid=$!

# Waits (at most a minute) until a window just shown has been painted: more than one colour in it,
# and the same picture in the same place twice a fifth of a second apart.
drawn() {
  local last= now
  for _ in $(seq 1 300); do
    now=$(xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | tee "$scratch/window.ppm" | md5sum)$(
      xwininfo -id "$1" 2>/dev/null | grep -E 'Absolute|Width|Height' | tr -d ' \n')
    [ "$now" = "$last" ] && [ "$(ppmhist -noheader "$scratch/window.ppm" 2>/dev/null | wc -l)" -gt 1 ] && return 0
    last=$now
    sleep 0.2
  done
  die "window $1 was never painted"
}

about=$(xdotool search --sync --limit 1 --name '^Lumidrafts$') || die "the about box did not open"
progress=$(xdotool search --sync --limit 1 --name '^Saving the animation$') || die "the progress dialog did not open"
if [ -n "$keep" ]; then
  drawn "$progress"
  drawn "$about"
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$keep"
fi
press_escape_in '^Lumidrafts$'
wait_for_line "about closed" || die "Escape did not close the about box"
grep -qx "progress cancelled" "$scratch/stderr" && die "closing the about box cancelled the progress"
kill -0 "$demo_pid" 2>/dev/null || die "the demo ended with the about box"

press_escape_in '^Saving the animation$'
wait_for_line "progress cancelled" || die "Escape did not cancel the progress"
for _ in $(seq 1 600); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$demo_pid" 2>/dev/null && die "the demo did not end after the cancel"
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" -eq 0 ] || die "the demo ended with status $status"
echo "about_page_input: passed"
