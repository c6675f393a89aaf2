# The common part of the scripts that drive the photo editor's test windows with real X input; sourced
# after setting `me` (the script's name, for its messages) and `demo_name` (the window program's,
# for its error output). It makes $scratch (removed at the end with the demo and the window
# manager it started), and gives:
#   fail TEXT          counts a failed step in $failures and tells it
#   die TEXT           tells it with the demo's error output and ends the script
#   told PATTERN       waits for a line the demo writes to $scratch/stdout; the line in $reply
#   windows_shown N    waits until the demo ($demo_pid) shows N windows; false when it never does
#   shot FILE          a picture of the whole screen
#   start_window_manager   openbox, when installed, once it runs
command -v xdotool >/dev/null || { echo "$me: xdotool is missing (scripts/install-deps)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/$me-XXXXXX")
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
  echo "$me: FAILED: $*"
  failures=$((failures + 1))
}
die() {
  echo "$me: $*"
  [ -s "$scratch/stderr" ] && sed "s/^/$demo_name: /" "$scratch/stderr"
  exit 1
}
# The whole screen into $scratch/shot.ppm. A window of another client that goes while xwd reads
# the screen fails the picture: it is taken again.
grab() {
  for _ in 1 2 3 4 5; do
    xwd -root -silent 2>/dev/null | xwdtopnm >"$scratch/shot.ppm" 2>/dev/null && [ -s "$scratch/shot.ppm" ] && return 0
    sleep 0.2
  done
  die "no screenshot"
}
# Waits (at most a minute, only so that a hung demo cannot hang the test) for a line the window
# tells that matches the pattern; the line goes to $reply.
# Lines already matched are not matched again.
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
# Waits (at most a minute) until the demo shows the given number of windows.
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
start_window_manager() {
  command -v openbox >/dev/null || return 0
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  # The demo's windows come up managed: a manager still starting would take them over later and
  # drop the focus the input goes to.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
