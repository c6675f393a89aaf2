#!/usr/bin/env bash
# Real X input into the text demo's window: xdotool clicks into the text, types a line, drags
# across two words, extends the selection with shift+End, then undoes it all step by step.
# The demo answers on its standard input what the buffer and the selection hold after each step.
#
#   text_demo_input.sh TEXT_DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps the picture taken with
# the typed line and the selection showing; otherwise it goes with the temporary folder.
set -uo pipefail

demo=${1:?usage: text_demo_input.sh TEXT_DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "text_demo_input: xdotool is missing (scripts/install-deps)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/text_demo_input-XXXXXX")
demo_pid=
finish() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid"; wait "$demo_pid"; fi
  rm -rf "$scratch"
}
trap finish EXIT

failures=0
fail() {
  echo "text_demo_input: FAILED: $*"
  failures=$((failures + 1))
}
die() {
  echo "text_demo_input: $*"
  [ -s "$scratch/stderr" ] && sed 's/^/text_demo: /' "$scratch/stderr"
  exit 1
}

# The lexer's library and GTK's GL set-up do not get on; the demo draws without GL. A sanitized
# demo ends holding GTK's, Pango's and fontconfig's process-wide caches, which its leak check
# would count: the libraries' own test programs check leaks, this test checks input.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
coproc DEMO { GDK_GL=disable exec "$demo" --script 2>"$scratch/stderr"; }
demo_pid=$DEMO_PID
exec {to_demo}>&"${DEMO[1]}" {from_demo}<&"${DEMO[0]}"

# A command and its one-line answer in $reply. The timeout only keeps a hung demo from hanging
# the test; every answer waits on the demo itself, never on a clock.
ask() {
  printf '%s\n' "$1" >&"$to_demo" || die "the demo is gone (asked: $1)"
  IFS= read -r -t 120 reply <&"$from_demo" || die "no answer to: $1"
  case $reply in error*) die "$1: $reply" ;; esac
}
expect() {  # expect WHAT COMMAND WANTED
  ask "$2"
  [ "$reply" = "$3" ] || fail "$1: '$2' gave '$reply', wanted '$3'"
}
# Sets $offset, $x and $y from "at OFFSET X Y" for the JSON string $1.
locate() {
  ask "locate $1"
  read -r _ offset x y <<<"$reply"
}

IFS= read -r -t 120 reply <&"$from_demo" || die "the window did not show"
read -r word window <<<"$reply"
[ "$word" = ready ] && [ -n "$window" ] || die "the demo said '$reply' instead of ready"

# A click on the blank line after push: the caret goes there.
locate '"\n    std::optional<T> pop()"'
blank=$offset
ask "text $((blank - 3)) $((blank + 3))"
around=$reply
xdotool mousemove --window "$window" $((x + 4)) "$y" click 1
expect "the click places the caret" selection "selection $blank:$blank"

# A line typed and Return: the text goes in at the caret, which ends on the next line.
xdotool type --delay 20 total
xdotool key Return
typed_end=$((blank + 6))
expect "the typed line is at the caret" "text $blank $typed_end" 'text "total\n"'
expect "the caret follows the typed line" selection "selection $typed_end:$typed_end"
ask caret
read -r _ _ row column <<<"$reply"
[ "$column" = 0 ] || fail "the caret is in column $column after Return, wanted 0"
expect "the typed line stands alone" "line $((row - 1))" 'line "total"'

# A drag across "push(const": button down, motion over the text, button up.
locate '"push(const T&"'
from=$offset from_x=$x from_y=$y
locate '" T& value) {"'
to=$offset to_x=$x
xdotool mousemove --window "$window" "$from_x" "$from_y" mousedown 1 \
  mousemove --window "$window" $(((from_x + to_x) / 2)) "$from_y" \
  mousemove --window "$window" "$to_x" "$from_y" mouseup 1
expect "the drag selects what it crossed" selection "selection $from:$to"
expect "the drag selects two words" selected 'selected "push(const"'

# shift+End extends the selection to the end of the line.
locate '"\n        if (count_ == N)"'
line_end=$offset
xdotool key shift+End
expect "shift+End extends the selection" selection "selection $from:$line_end"
expect "shift+End extends to the line's end" selected 'selected "push(const T& value) {"'

ask "screenshot $scratch/text_demo_input.png"
[ -s "$scratch/text_demo_input.png" ] || fail "no screenshot"
[ -n "$keep" ] && cp "$scratch/text_demo_input.png" "$keep"

# Soft undo (ctrl+u) steps back through selection changes too: the extension, then the whole
# drag in one step. Undo (ctrl+z) steps back through text changes: the line break, which starts
# an undo group of its own after a word, then the word.
xdotool key ctrl+u
expect "soft undo takes back shift+End" selection "selection $from:$to"
xdotool key ctrl+u
expect "soft undo takes back the whole drag" selection "selection $typed_end:$typed_end"
expect "undoing selections leaves the text" "text $blank $typed_end" 'text "total\n"'
xdotool key ctrl+z
expect "undo takes back the line break" "text $blank $((blank + 7))" 'text "total\n "'
expect "the caret is back after the word" selection "selection $((blank + 5)):$((blank + 5))"
xdotool key ctrl+z
expect "undo takes back the typed word" "text $((blank - 3)) $((blank + 3))" "$around"
expect "the caret is back where the typing began" selection "selection $blank:$blank"

ask quit
[ "$reply" = bye ] || fail "quit gave '$reply'"
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 0 ] || fail "the demo ended with status $status"
[ -s "$scratch/stderr" ] && sed 's/^/text_demo: /' "$scratch/stderr"
if [ "$failures" -ne 0 ]; then
  echo "text_demo_input: $failures checks failed"
  exit 1
fi
echo "text_demo_input: the click, typing, the drag, shift+End and the undo steps came through the X server"
