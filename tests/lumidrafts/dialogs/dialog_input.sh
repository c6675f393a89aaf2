# The common steps of the dialogs' input scripts, sourced after the browser's x_input.sh: their
# windows tell each dialog's controls in a line "dialog NAME XID ID X Y ...".
#   die TEXT                the window's output goes with the message
#   expect PATTERN REGEX    the next line matching PATTERN must match REGEX too
#   coords ID               sets $x and $y to that control's point in $dialog_line
#   click X Y               a left click there
die() {
  echo "$me: $*"
  sed "s/^/$demo_name: /" "$scratch/stdout" "$scratch/stderr"
  exit 1
}
expect() {
  told "$1"
  [[ "$reply" =~ $2 ]] || fail "expected '$2', the window told '$reply'"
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
