# The common part of the scripts that drive the photo editor's test windows with real X input; sourced
# after setting `me` (the script's name, for its messages) and `demo_name` (the window program's,
# for its error output). It makes $scratch (removed at the end with the demo and the window
# manager it started), and gives:
#   fail TEXT          counts a failed step in $failures and tells it
#   die TEXT           tells it with the demo's error output and ends the script
#   told PATTERN       waits for a line the demo writes to $scratch/stdout; the line in $reply
#   windows_shown N    waits until the demo ($demo_pid) shows N windows; false when it never does
#   shot FILE          a picture of the whole screen
#   grab               the whole screen into $scratch/shot.ppm
#   until_shown CMD... grabs the screen until the command (given the shot) succeeds
#   settled [WINDOW]   waits until the screen (or the window) stays as it is between two pictures
#   drawn WINDOW       waits until a window just shown has been painted
#   painted WINDOW     whether the window stands painted now (no wait)
#   region_sum L T W H what the screen shows in the rectangle now, as a sum
#   region_changed SUM L T W H  waits until the rectangle shows other than SUM and stays so
#   focused WINDOW     waits until the window has the keyboard focus
#   poll_until WHAT LOOKS COMMAND...  runs the command every 0.1 s until it succeeds (false after
#                      LOOKS tries), dying when the demo ends meanwhile
#   shown_other ID...  waits until the demo shows a window that is none of the given ones and it
#                      has been drawn: $other
#   other_window ID... a shown window of the demo that is none of the given ones
#   geometry [WINDOW]  the client area of the window ($window by default): $wx, $wy, $ww, $wh
#   start_window_manager   openbox, when installed, once it manages windows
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
# Runs the command every tenth of a second until it succeeds, at most LOOKS times; dies with
# "the window ended (waiting for WHAT)" when the demo ends meanwhile. False when it never does.
poll_until() {
  local what=$1 looks=$2 i
  shift 2
  for ((i = 0; i < looks; i++)); do
    "$@" && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for $what)"
    sleep 0.1
  done
  return 1
}
# How many windows of the demo are shown now; whether that is N, or more than N.
shown_count() { xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null | wc -l; }
shown_count_is() { [ "$(shown_count)" -eq "$1" ]; }
shown_count_above() { [ "$(shown_count)" -gt "$1" ]; }
# Waits (at most a minute) until the demo shows the given number of windows.
windows_shown() { poll_until "$1 windows" 600 shown_count_is "$1"; }
# Grabs the screen until the command (given the shot) succeeds; at most a minute, only so that a
# hung program cannot hang the test.
until_shown() {
  local i
  for ((i = 0; i < 120; i++)); do
    grab
    "$@" && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the program ended"
    sleep 0.5
  done
  return 1
}
# Waits (at most a minute) until two pictures of the screen, or of the window, taken a fifth of a
# second apart are the same: what the last step made has been drawn. A window started with
# XDG_CONFIG_HOME=$scratch/config has carets that do not blink (below), so that at rest it stays
# the same.
settled() {
  local i last= now
  for ((i = 0; i < 300; i++)); do
    if [ -n "${1:-}" ]; then now=$(xwd -silent -id "$1" 2>/dev/null | md5sum); else now=$(xwd -silent -root 2>/dev/null | md5sum); fi
    [ -n "$last" ] && [ "$now" = "$last" ] && return 0
    last=$now
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for the screen to settle)"
    sleep 0.2
  done
  die "the screen never settled"
}
# Waits (at most a minute) until a window just shown has been drawn: more than one colour in
# it, and the same picture in the same place twice a fifth of a second apart. A window the toolkit has mapped but
# not painted yet shows one colour, and takes no clicks yet either.
drawn() {
  local i last= now
  for ((i = 0; i < 300; i++)); do
    # Where it stands and its size too: the manager may move a window after it was first drawn.
    now=$(xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | tee "$scratch/window.ppm" | md5sum)$(
      xwininfo -id "$1" 2>/dev/null | grep -E 'Absolute|Width|Height' | tr -d ' \n')
    if [ "$now" = "$last" ] && [ "$(ppmhist -noheader "$scratch/window.ppm" 2>/dev/null | wc -l)" -gt 1 ]; then
      return 0
    fi
    last=$now
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for window $1 to be drawn)"
    sleep 0.2
  done
  die "window $1 was never drawn (from$(for ((f = 1; f < ${#FUNCNAME[@]}; f++)); do printf ' %s:%s' "${FUNCNAME[f]}" "${BASH_LINENO[f - 1]}"; done))"
}
# Whether the window stands on the screen painted now: viewable, more than one colour in it, and
# the same picture twice a fifth of a second apart. Unlike drawn it does not wait, and a window
# that went is not painted.
painted() {
  local first second
  first=$(xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | tee "$scratch/window.ppm" | md5sum)
  sleep 0.2
  second=$(xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | md5sum)
  [ "$first" = "$second" ] && [ "$(ppmhist -noheader "$scratch/window.ppm" 2>/dev/null | wc -l)" -gt 1 ] &&
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
# What the screen shows in the rectangle (left, top, width, height) now, as a sum to compare.
region_sum() {
  xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmcut "$1" "$2" "$3" "$4" 2>/dev/null | md5sum
}
# Waits (at most a minute) until the rectangle shows other than the sum taken before a step, and
# the same twice a fifth of a second apart: the step's effect is drawn there. False when it never
# changes.
region_changed() {
  local sum=$1 i last= now
  shift
  for ((i = 0; i < 300; i++)); do
    now=$(region_sum "$@")
    [ "$now" != "$sum" ] && [ "$now" = "$last" ] && return 0
    last=$now
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for a change at $*)"
    sleep 0.2
  done
  return 1
}
# Waits (at most a minute) until the window has the keyboard focus, so that keys go to it; false
# when it never gets it.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]; }
focused() { poll_until "window $1 to have the focus" 600 has_focus "$1"; }
# Waits (at most a minute) until the demo shows a window that is none of the given ones (a menu,
# a list, a dialog just opened), and until that window has been drawn: it takes no input before.
# Its id goes to $other.
other_shown() {
  other=$(other_window "$@")
  [ -n "$other" ]
}
shown_other() {
  poll_until "another window" 600 other_shown "$@" || die "no other window showed"
  drawn "$other"
}
# A window of the demo that is shown, can be drawn on and is none of the given ones (empty when
# there is none).
other_window() {
  local w id mine
  for w in $(xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null); do
    mine=
    for id in "$@"; do [ "$w" = "$id" ] && mine=1; done
    # The toolkit's input-only windows (the one that holds a menu's grab) show nothing.
    [ -z "$mine" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Class: InputOutput' && { echo "$w"; return 0; }
  done
}
# The window's client area on the screen: $wx, $wy, $ww, $wh (xdotool's own geometry counts the
# manager's frame in under openbox).
geometry() {
  local info
  info=$(xwininfo -id "${1:-$window}")
  wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  ww=$(sed -n 's/^ *Width: *//p' <<<"$info")
  wh=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null || import -window root "$1" 2>/dev/null || true
}
start_window_manager() {
  command -v openbox >/dev/null || return 0
  # The demo's windows come up managed: a manager still starting would take them over later and
  # drop the focus the input goes to. The root window's _NET_SUPPORTING_WM_CHECK alone says
  # nothing: a manager that ended (another script's, on the same display) leaves it behind. The
  # one started here runs, and the window the property names exists and names itself.
  # An X server started without -noreset resets when its last client leaves and refuses the
  # connections that come meanwhile: the looks below, or the end of the script before on a shared
  # server, can make openbox fail to open the display. It is started again then.
  local attempt i check
  for attempt in 1 2 3 4 5; do
    openbox >"$scratch/window_manager" 2>&1 &
    wm_pid=$!
    for ((i = 0; i < 600; i++)); do
      if ! kill -0 "$wm_pid" 2>/dev/null; then
        wait "$wm_pid" 2>/dev/null
        grep -q 'Failed to open the display' "$scratch/window_manager" && continue 2
        die "the window manager ended as it started: $(cat "$scratch/window_manager")"
      fi
      check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
      if [ -n "$check" ] &&
        [ "$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')" = "$check" ]; then
        return 0
      fi
      sleep 0.1
    done
    die "the window manager never came up"
  done
  die "the window manager could not open the display $attempt times: $(cat "$scratch/window_manager")"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Carets that do not blink, so that a screen at rest stays the same (settled): the toolkit's
# settings for a window started with XDG_CONFIG_HOME=$scratch/config.
mkdir -p "$scratch/config/gtk-3.0"
printf '[Settings]\ngtk-cursor-blink = false\n' >"$scratch/config/gtk-3.0/settings.ini"
