# The common part of the dialogs' input scripts, sourced after x_input.sh (and after setting
# `keep`, the screenshot name or empty). It gives:
#   die TEXT           tells it with everything the window told and ends the script
#   expect P1 P2       the next line matching P1 must match P2 too
#   becomes P1 P2      waits until the last line matching P1 matches P2 (the line in $reply)
#   coords ID          the centre of a control in the last "dialog" line ($dialog_line): $x, $y
#   click X Y          a left click on the screen
#   keep_shot FILE     a screenshot, when screenshots are kept; $base is the name without ".png"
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
  local words=($dialog_line) i
  for ((i = 3; i < ${#words[@]}; i += 3)); do
    if [ "${words[i]}" = "$1" ]; then
      x=${words[i + 1]}
      y=${words[i + 2]}
      return 0
    fi
  done
  die "no control $1 in: $dialog_line"
}
click() { xdotool mousemove "$1" "$2" click 1; }
keep_shot() { [ -z "$keep" ] || shot "$1"; }
base=${keep%.png}
