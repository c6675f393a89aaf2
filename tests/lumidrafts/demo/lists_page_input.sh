#!/usr/bin/env bash
# Real X input into the demo's page of list views and the tree: xdotool clicks a report row,
# steps down with a key, picks a glyph, opens a folder by its button, selects a folder by its
# label, goes up with a key, and renames a folder in its label's edit box. The page tells each notification it gets on its standard output;
# they are checked in order.
#
#   lists_page_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps the picture taken at the
# end (and SCREENSHOT-editing.png, one taken while a label is edited); otherwise they go with the
# temporary folder.
set -uo pipefail

demo=${1:?usage: lists_page_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "lists_page_input: xdotool is missing (scripts/install-deps)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lists_page_input-XXXXXX")
demo_pid=
finish() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid"; wait "$demo_pid"; fi
  rm -rf "$scratch"
}
trap finish EXIT

failures=0
fail() {
  echo "lists_page_input: FAILED: $*"
  failures=$((failures + 1))
}
die() {
  echo "lists_page_input: $*"
  [ -s "$scratch/stderr" ] && sed 's/^/lumidrafts-demo: /' "$scratch/stderr"
  exit 1
}

# A sanitized demo ends holding GTK's, Pango's and fontconfig's process-wide caches, which its
# leak check would count: the framework's own test program checks leaks, this test checks input.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
coproc DEMO { GDK_GL=disable NO_AT_BRIDGE=1 exec "$demo" --page lists --script 2>"$scratch/stderr"; }
demo_pid=$DEMO_PID
exec {to_demo}>&"${DEMO[1]}" {from_demo}<&"${DEMO[0]}"

# The next line the page tells, in $reply. The timeout only keeps a hung demo from hanging the
# test; every line waits on the demo itself.
next() {
  IFS= read -r -t 120 reply <&"$from_demo" || die "the page said nothing more (waiting for: $1)"
}
told() {  # told WHAT LINE...: the page's next lines are these
  local what=$1
  shift
  for wanted in "$@"; do
    next "$wanted"
    [ "$reply" = "$wanted" ] || fail "$what: the page told '$reply', wanted '$wanted'"
  done
}
ask() {
  printf '%s\n' "$1" >&"$to_demo" || die "the demo is gone (asked: $1)"
  next "the answer to $1"
  case $reply in error*) die "$1: $reply" ;; esac
}
click() {  # click WHAT: at the point the page gives for it
  ask "where $1"
  read -r _ x y <<<"$reply"
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# What the page does as it opens, from code: a row, a glyph, a folder on the way to 2026.
told "the opening selections" "folder expanding Desktop" "list 2 ->SF" "glyph 3 ->SF" "folder expanding Pictures" \
  "folder selected 2026"
next "ready"
read -r word window <<<"$reply"
[ "$word" = ready ] && [ -n "$window" ] || die "the page said '$reply' instead of ready"

click "list 5"
told "a click on a row moves the selection" "list 2 SF>-" "list 5 ->SF"
xdotool key Down
told "Down moves it on" "list 5 SF>-" "list 6 ->SF"
click "glyph 7"
told "a click on a glyph picks it" "glyph 3 SF>-" "glyph 7 ->SF"
click "button 2025"
told "the button opens a folder, filled as it opens" "folder expanding 2025"
click "folder February"
told "a click on a label selects the folder" "folder selected February"
xdotool key Up
told "Up selects the folder above" "folder selected January"
click "button Music"
told "a folder with nothing inside is asked about" "folder expanding Music"
# A label edit: the typed name replaces the selected text; Enter applies it, Escape cancels.
ask "edit February"
xdotool type --delay 20 Spring
xdotool key Return
told "Enter applies the typed label" "folder renamed Spring"
ask "edit Spring"
xdotool type --delay 20 Autumn
ask "screenshot $scratch/editing.png"
xdotool key Escape
told "Escape cancels the edit" "folder renamed (cancelled)"
ask selected
[ "$reply" = "selected 6 7 January" ] || fail "the selections read back as '$reply'"

ask "screenshot $scratch/lists_page.png"
[ -s "$scratch/lists_page.png" ] || fail "no screenshot"
[ -n "$keep" ] && cp "$scratch/lists_page.png" "$keep" && cp "$scratch/editing.png" "${keep%.png}-editing.png"

ask quit
[ "$reply" = bye ] || fail "quit gave '$reply'"
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 0 ] || fail "the demo ended with status $status"
if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed 's/^/lumidrafts-demo: /' "$scratch/stderr"
  exit 1
fi
echo "lists_page_input: all steps passed"
