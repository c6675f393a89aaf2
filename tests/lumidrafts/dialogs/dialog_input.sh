# The common steps of the scripts that drive the dialogs' test windows; sourced after the browser's
# x_input.sh, with `keep` set to the screenshot name (or empty). It gives:
#   die TEXT           as x_input.sh's, with everything the window told
#   expect PATTERN RE  the next line matching PATTERN must match RE too
#   coords ID          the centre of a control in the last "dialog" line ($dialog_line): $x, $y
#   click X Y          a click of the first button there
#   keep_shot FILE     a picture of the screen when screenshots are kept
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
keep_shot() { [ -z "$keep" ] || shot "$1"; }
