# The windows of the real program for the program tests that open its pop-ups and questions;
# sourced after browser/x_input.sh (whose until_shown and geometry they use too), with $program set.
# Sourcing it gives the program a fresh home, configuration and pictures folder in $scratch
# ($pictures; its settings file is $config). It gives:
#   start ARGS...      starts the program and waits for its main window: $window, focused
#   stop               ends the program
#   shown_windows      the program's visible windows, sorted
#   new_window BEFORE  waits for a window not among BEFORE: $new, placed at $px $py, $pw x $ph
#                      once its place and size have settled
#   keys KEY...        types the keys into the window that has the focus or a pop-up's grab; a
#                      key that closes or opens a window is best the last, followed by a wait
#                      for that window
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
unset LUMIDRAFTS_DATA_DIR LUMIDRAFTS_PROGRAM_DATA_DIR
pictures=$scratch/pictures
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$pictures"
echo "XDG_PICTURES_DIR=\"$pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
config=$XDG_CONFIG_HOME/Lumidrafts/lumidrafts.cfg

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
keys() { xdotool key "$@"; }
