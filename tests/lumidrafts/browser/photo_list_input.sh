#!/usr/bin/env bash
# Real X input into the folder panel's test window (xdotool): the panel lists its start folder, a
# click on a thumbnail selects it, a click on the selected photo's name opens its properties, and a
# rename there onto the name of another photo is refused with a message while both files stay as
# they were; a rename to a free name then takes. The panel collapses to its strip and comes back.
# Then the add-photos picker on the same folder gives the photo clicked in it.
#
#   photo_list_input.sh DEMO BROWSER_DEMO [SCREENSHOT]
#
# BROWSER_DEMO makes the photos. Without a display it runs itself under its own Xvfb. SCREENSHOT
# keeps pictures of the selection (SCREENSHOT), the properties (-properties), the refusal
# (-refused), the collapsed panel (-collapsed) and the picker (-picker).
set -uo pipefail

demo=${1:?usage: photo_list_input.sh DEMO BROWSER_DEMO [SCREENSHOT]}
maker=${2:?usage: photo_list_input.sh DEMO BROWSER_DEMO [SCREENSHOT]}
keep=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "photo_list_input: xdotool is missing (scripts/install-deps)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/photo_list_input-XXXXXX")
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
  echo "photo_list_input: FAILED: $*"
  failures=$((failures + 1))
}
die() {
  echo "photo_list_input: $*"
  [ -s "$scratch/stderr" ] && sed 's/^/photo_list_demo: /' "$scratch/stderr"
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
  die "the window never told '$1'"
}
# Waits (at most a minute) until the number of the demo's visible windows is the given one.
windows_shown() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null | wc -l)" -eq "$1" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for $1 windows)"
    sleep 0.1
  done
  return 1
}
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null || import -window root "$1" 2>/dev/null || true
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export LUMIDRAFTS_DATA_DIR="$scratch/data"
mkdir -p "$LUMIDRAFTS_DATA_DIR"
"$maker" --make-photos "$scratch/photos" || die "could not make the photos"
beach=$scratch/photos/beach
sum() { md5sum <"$1" 2>/dev/null; }
first=$(sum "$beach/shore1.jpg")
second=$(sum "$beach/shore2.jpg")

if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^listed '
[ "$reply" = "listed $beach 40" ] || fail "the panel started with '$reply'"
told '^cells '
read -r _ x0 y0 cx cy dx <<<"$reply"
[ -n "$dx" ] && [ "$cy" -gt "$y0" ] 2>/dev/null || die "the window tells '$reply'"
told '^ready '
read -r _ window <<<"$reply"
windows_shown 1 || die "the window is not on the screen"

# A click on the second thumbnail selects it.
xdotool mousemove --window "$window" $((x0 + dx)) "$y0" click 1
told '^selchange ' && [ "$reply" = "selchange 40 sel=1" ] || fail "a click on a thumbnail told '$reply'"
sleep 0.5
[ -n "$keep" ] && shot "$keep"

# A click on its name opens the properties; the name is selected in the edit box.
xdotool mousemove --window "$window" $((cx + dx)) "$cy" click 1
windows_shown 2 || die "no properties dialog after a click on the selected photo's name"
dialog=$(xdotool search --onlyvisible --name '^Rename$' | head -n1)
[ -n "$dialog" ] || fail "the properties dialog is not titled Rename"
sleep 0.5
[ -n "$keep" ] && shot "${keep%.png}-properties.png"

# Renaming shore2 to shore1, a name that is taken: a message, and both photos stay as they were.
xdotool type --delay 40 "shore1"
xdotool key Return
# The message comes over the dialog, which closes once it is read.
windows_shown 3 || fail "no message after renaming onto an existing name"
sleep 0.5
[ -n "$keep" ] && shot "${keep%.png}-refused.png"
xdotool key Return
windows_shown 1 || fail "the message and the properties did not close"
[ "$(sum "$beach/shore1.jpg")" = "$first" ] || fail "shore1.jpg changed"
[ "$(sum "$beach/shore2.jpg")" = "$second" ] || fail "shore2.jpg changed"

# A free name takes: the photo is renamed on disk.
xdotool mousemove --window "$window" $((cx + dx)) "$cy" click 1
windows_shown 2 || die "no properties dialog the second time"
xdotool type --delay 40 "sunset"
xdotool key Return
windows_shown 1 || fail "the properties dialog did not close after a rename"
[ "$(sum "$beach/sunset.jpg")" = "$second" ] || fail "shore2.jpg was not renamed to sunset.jpg"
[ ! -e "$beach/shore2.jpg" ] || fail "shore2.jpg is still there after the rename"

# The narrow button at the right edge collapses the panel to its strip; the one in the strip
# brings it back.
xdotool mousemove --window "$window" 325 320 click 1
told '^shrink' || fail "the shrink button told nothing"
sleep 0.5
[ -n "$keep" ] && shot "${keep%.png}-collapsed.png"
xdotool mousemove --window "$window" 5 320 click 1
told '^expand' || fail "the expand button told nothing"

# The add-photos picker on the same folder: a click on a thumbnail and OK give that photo.
kill "$demo_pid" && wait "$demo_pid"
seen=0
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" --picker "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
told '^picker '
read -r _ px py pdx okx oky <<<"$reply"
windows_shown 1 || die "the picker is not on the screen"
picker=$(xdotool search --onlyvisible --name '^Photo$' | head -n1)
[ -n "$picker" ] || die "no window titled Photo"
sleep 0.5
xdotool mousemove --window "$picker" $((px + 2 * pdx)) "$py" click 1
sleep 0.5
[ -n "$keep" ] && shot "${keep%.png}-picker.png"
xdotool mousemove --window "$picker" "$okx" "$oky" click 1
told '^picked '
# The third photo now that shore2 is sunset, which sorts last.
[ "$reply" = "picked 1 $beach/shore4.jpg result=1" ] || fail "the picker gave '$reply'"

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed 's/^/photo_list_demo: /' "$scratch/stderr"
  exit 1
fi
echo "photo_list_input: all passed"
