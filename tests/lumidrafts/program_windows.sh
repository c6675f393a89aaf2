# The windows of the real program for the program tests that open its pop-ups and questions;
# sourced after browser/x_input.sh, with $program set. It gives:
#   start ARGS...      starts the program and waits for its main window: $window, focused
#   stop               ends the program
#   until_shown CMD    grabs the screen until CMD succeeds (at most a minute)
#   shown_windows      the program's visible windows, sorted
#   new_window BEFORE  waits for a window not among BEFORE: $new, placed at $px $py, $pw x $ph
#                      once its place and size have settled
#   geometry WINDOW    the window's client area on the screen: $wx $wy $ww $wh
#   keys KEY...        types the keys, a moment apart
start() {
  GDK_GL=disable NO_AT_BRIDGE=1 "$program" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
  demo_pid=$!
  windows_shown 1 || die "the main window never showed"
  window=$(xdotool search --onlyvisible --pid "$demo_pid" | head -n 1)
  xdotool windowfocus --sync "$window"
}
stop() {
  kill "$demo_pid" 2>/dev/null
  wait "$demo_pid" 2>/dev/null
  demo_pid=
}
until_shown() {
  for _ in $(seq 1 120); do
    grab
    "$@" && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the program ended"
    sleep 0.5
  done
  return 1
}
shown_windows() { xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null | sort; }
new_window() {
  local i info last=
  for ((i = 0; i < 600; i++)); do
    new=$(comm -13 <(sort <<<"$1") <(shown_windows) | tail -n 1)
    if [ -n "$new" ]; then
      info=$(xwininfo -id "$new")
      px=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
      py=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
      pw=$(sed -n 's/^ *Width: *//p' <<<"$info")
      ph=$(sed -n 's/^ *Height: *//p' <<<"$info")
      [ "$last" = "$px $py $pw $ph" ] && return 0
      last="$px $py $pw $ph"
    fi
    kill -0 "$demo_pid" 2>/dev/null || die "the program ended (waiting for a window)"
    sleep 0.2
  done
  return 1
}
geometry() {
  local info
  info=$(xwininfo -id "$1")
  wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  ww=$(sed -n 's/^ *Width: *//p' <<<"$info")
  wh=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
}
