#!/usr/bin/env bash
# Real X input into the paper tool (xdotool): it opens on lined paper with the line style,
# spacing and colour lists on; a drag up the preview pans the page; the kind pictures switch to
# graph paper and to the month calendar, whose year and month lists show while the others turn
# off; a wheel notch scrolls back 10 mm; Print with its options confirmed asks for the file and
# writes the month as a one-page PDF; a second print proposes a fresh name and keeps the first
# PDF; a cancelled file question writes nothing and says nothing; Escape hides the window. The
# window tells its state on its standard output.
#
#   paper_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the lined
# page (SCREENSHOT), of the month calendar (-month) and of the file question (-chooser).
set -uo pipefail

demo=${1:?usage: paper_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=paper_input
demo_name=paper_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

mkdir -p "$scratch/data" "$scratch/cache"
pdf="$scratch/paper.pdf"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config" GDK_GL=disable \
  NO_AT_BRIDGE=1 \
  "$demo" "$pdf" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^ready ' '^ready [0-9]+( [0-9]+){8} printer=Print to File$'
read -r _ window graph_x graph_y month_x month_y preview_x preview_y print_x print_y _ <<<"$reply"
expect '^state ' '^state kind=0 year=hidden month=hidden style=on spacing=on colour=on zoom=[0-9]+ scroll=-?[0-9]+,-[0-9]+ shown=1$'
[[ "$reply" =~ scroll=(-?[0-9]+),(-?[0-9]+) ]] || die "no scroll position in '$reply'"
scroll_x=${BASH_REMATCH[1]}
scroll_y=${BASH_REMATCH[2]}
settled
keep_shot "$keep"

# A drag up the page moves it up: the view scrolls down, and across the page stays centred.
xdotool mousemove "$preview_x" "$preview_y" mousedown 1 mousemove "$preview_x" $((preview_y - 60)) \
  mousemove "$preview_x" $((preview_y - 120)) mouseup 1
expect '^state ' "^state kind=0 .* scroll=$scroll_x,-?[0-9]+ shown=1$"
[[ "$reply" =~ scroll=-?[0-9]+,(-?[0-9]+) ]]
[ "${BASH_REMATCH[1]}" -gt "$scroll_y" ] || fail "the drag left the page at $scroll_y: '$reply'"

click "$graph_x" "$graph_y"
expect '^state kind=1 ' '^state kind=1 year=hidden month=hidden style=on spacing=on colour=on '
click "$month_x" "$month_y"
expect '^state kind=6 ' '^state kind=6 year=on month=on style=off spacing=off colour=off '
[[ "$reply" =~ scroll=-?[0-9]+,(-?[0-9]+) ]]
before=${BASH_REMATCH[1]}
settled
keep_shot "$base-month.png"

# One wheel notch up over the page (the drag took it to its foot): a 10 mm line.
xdotool mousemove "$preview_x" "$preview_y" click 4
expect '^state kind=6 ' "^state kind=6 .* scroll=-?[0-9]+,$((before - 10)) shown=1$"

# Print: the options dialog comes up over the tool; Enter takes its one copy. The file printer
# then asks for the file in the toolkit's chooser, on the printer's file while it does not exist
# yet; Enter saves there.
chooser() { xdotool search --all --onlyvisible --pid "$demo_pid" --name '^Print to File$' 2>/dev/null | head -n 1; }
# Prints with the options confirmed and waits for the file question: $asked is its window.
print_and_ask() {
  local i options
  click "$print_x" "$print_y"
  windows_shown 2 || die "no print options dialog came up"
  options=$(other_window "$window")
  drawn "$options"
  focused "$options"
  xdotool key Return
  asked=
  for ((i = 0; i < 600; i++)); do
    asked=$(chooser)
    [ -n "$asked" ] && break
    sleep 0.1
  done
  [ -n "$asked" ] || die "the file printer did not ask for the file"
  drawn "$asked"
  focused "$asked"
}
print_and_ask
keep_shot "$base-chooser.png"
xdotool key Return
for _ in $(seq 1 600); do
  [ -s "$pdf" ] && break
  sleep 0.1
done
[ -s "$pdf" ] || die "nothing was printed to $pdf"
pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "the PDF has '$pages' pages, not 1"
month_name=$(LC_ALL=C date +%B)
pdftotext -q "$pdf" - | grep -q "$month_name" || fail "the printed page does not name $month_name"

windows_shown 1 || die "the print options dialog stayed"

# Printing again proposes a name that does not exist yet: the first PDF stays as it was.
first=$(md5sum <"$pdf")
print_and_ask
xdotool key Return
for _ in $(seq 1 600); do
  [ -s "$scratch/paper-2.pdf" ] && break
  sleep 0.1
done
[ -s "$scratch/paper-2.pdf" ] || fail "the second print did not go to the fresh name paper-2.pdf"
[ "$(md5sum <"$pdf")" = "$first" ] || fail "the second print replaced the first PDF"
windows_shown 1 || die "the file question stayed"

# Cancelling the question abandons the job: no file, no message.
print_and_ask
xdotool key Escape
windows_shown 1 || fail "cancelling the file question left a window (a message?)"
settled
windows_shown 1 || fail "a message came up after the cancelled file question"
made=$(find "$scratch" -maxdepth 1 -name '*.pdf*' | wc -l)
[ "$made" -eq 2 ] || fail "the cancelled job left files: $(ls "$scratch")"

# Escape closes the tool's window; the tool stays for the next opening.
xdotool key Escape
expect '^state ' '^state kind=6 .* shown=0$'

if [ "$failures" -ne 0 ]; then
  sed 's/^/paper_demo: /' "$scratch/stdout"
  exit 1
fi
echo "paper_input: lined paper shown; a drag pans it; graph paper and the month calendar switch" \
  "the lists; the wheel scrolls 10 mm; Print asks for a fresh file and writes one page; a cancelled" \
  "question writes nothing; Escape hides the tool"
