# The common part of the dialogs' input scripts, sourced after x_input.sh (and after setting
# `keep`, the screenshot name or empty). It gives:
#   die TEXT           tells it with everything the window told and ends the script
#   expect P1 P2       the next line matching P1 must match P2 too
#   becomes P1 P2      waits until the last line matching P1 matches P2 (the line in $reply)
#   coords ID          the centre of a control in the last "dialog" line ($dialog_line): $x, $y;
#                      shifted by as much as the dialog moved since it told its "origin"
#   click X Y          a left click on the screen
#   dialog_shown P     waits for the "dialog" line matching P ($dialog_line) and until that dialog
#                      has been painted
#   menu_drawn ID...   waits until a popup menu just told has been painted ($menu; the IDs: the
#                      demo's windows already shown)
#   popups_gone ID...  waits until the demo shows no other window than the given ones (a popup
#                      that closed has gone with its grab)
#   redrawn WINDOW     waits until the window, drawn (or painted) before, shows another picture
#                      and stays so
#   focus_leaves ID... waits until another window than the given ones has the focus and stands
#                      painted (a message box came up and takes keys); it goes to $box
#   first_drawn WINDOW waits until a window that keeps changing (a progress window) has been
#                      drawn once; false when it went before
#   window_active ID   waits until the window is the active one (keys go to it)
#   keep_shot FILE     a screenshot, once the screen has settled, when screenshots are kept;
#                      $base is the name without ".png"
die() {
  echo "$me: $*"
  sed "s/^/$demo_name: /" "$scratch/stdout" "$scratch/stderr"
  exit 1
}
expect() {
  told "$1"
  [[ "$reply" =~ $2 ]] || fail "expected '$2', the window told '$reply'"
}
becomes() {
  local i
  for ((i = 0; i < 600; i++)); do
    reply=$(grep -E "$1" "$scratch/stdout" | tail -n 1)
    [[ "$reply" =~ $2 ]] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for: $2)"
    sleep 0.1
  done
  fail "expected '$2', the window last told '$reply'"
}
coords() {
  local words=($dialog_line) i dx=0 dy=0 wx wy ww wh
  for ((i = 3; i < ${#words[@]}; i += 3)); do
    if [ "${words[i]}" = origin ] && geometry "${words[2]}" 2>/dev/null && [ -n "$wx" ]; then
      dx=$((wx - words[i + 1]))
      dy=$((wy - words[i + 2]))
    fi
  done
  for ((i = 3; i < ${#words[@]}; i += 3)); do
    if [ "${words[i]}" = "$1" ]; then
      x=${words[i + 1]}
      y=${words[i + 2]}
      # Not every triple is a point (a photo's hash is one too).
      [ "$dx$dy" = 00 ] || { x=$((x + dx)); y=$((y + dy)); }
      return 0
    fi
  done
  die "no control $1 in: $dialog_line"
}
click() { xdotool mousemove "$1" "$2" click 1; }
# A dialog takes no clicks before it has been painted.
dialog_shown() {
  told "$1"
  dialog_line=$reply
  drawn "$(awk '{print $3}' <<<"$dialog_line")"
}
# A popup menu takes no clicks before it has been painted, and a click outside it closes it.
menu_drawn() {
  shown_other "$@"
  menu=$other
}
popups_gone() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ -z "$(other_window "$@")" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for its popups to go)"
    sleep 0.1
  done
  die "a popup of the window never went: $(other_window "$@")"
}
redrawn() {
  local i before
  before=$(md5sum <"$scratch/window.ppm")
  for ((i = 0; i < 600; i++)); do
    painted "$1" && [ "$(md5sum <"$scratch/window.ppm")" != "$before" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for window $1 to change)"
    sleep 0.1
  done
  die "window $1 never changed"
}
focus_leaves() {
  local i id other
  for ((i = 0; i < 600; i++)); do
    box=$(xdotool getactivewindow 2>/dev/null)
    other=${box:+1}
    for id in "$@"; do [ "$box" = "$id" ] && other=; done
    [ -n "$other" ] && painted "$box" && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for a window to take the focus from $1)"
    sleep 0.1
  done
  die "no window took the focus from $1"
}
first_drawn() {
  local i
  for ((i = 0; i < 600; i++)); do
    xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null >"$scratch/window.ppm" || return 1
    [ "$(ppmhist -noheader "$scratch/window.ppm" 2>/dev/null | wc -l)" -gt 1 ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for window $1 to be drawn)"
    sleep 0.1
  done
  die "window $1 was never drawn"
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
window_active() { poll_until "window $1 to take the focus" 600 is_active "$1" || die "window $1 never took the focus"; }
keep_shot() { [ -z "$keep" ] || { settled; shot "$1"; }; }
base=${keep%.png}
