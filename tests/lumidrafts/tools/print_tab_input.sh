#!/usr/bin/env bash
# Real X input into the print tab's test window (xdotool): four photos sent through the printer
# interface make four pages and four strip entries, the last page shown; clicks on "<" show page
# 3, then page 2, and ">" page 3 again; a click selects the page's photo and Ctrl+Left moves it
# forward a page; a click on the strip's last entry selects it and shows its page. The window
# tells the page and the selection after each click on its standard output.
#
#   print_tab_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of page 3
# (SCREENSHOT), page 2 (-page2), the moved photo on page 2 (-moved) and the strip's choice (-strip).
set -uo pipefail

demo=${1:?usage: print_tab_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=print_tab_input
demo_name=print_tab_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

mkdir -p "$scratch/photos" "$scratch/data" "$scratch/cache"
"$demo" --make-photos "$scratch/photos" || die "could not make the photos"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" "$scratch/photos/pageone.png" "$scratch/photos/pagetwo.png" "$scratch/photos/pagethree.png" \
  "$scratch/photos/pagefour.png" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^added ' '^added page=Page 4/4 cells=pageone,pagetwo,pagethree,pagefour selected=0,1,2,3 strip=4 printer=Print to File \(.*\.pdf\) area=197 x 276 mm$'
told '^ready '
read -r _ window_xid previous_x previous_y next_x next_y preview_x preview_y entry_x entry_y _ <<<"$reply"
drawn "$window_xid"

click "$previous_x" "$previous_y"
expect '^command 1578 ' '^command 1578 page=Page 3/4 '
keep_shot "$keep"
click "$previous_x" "$previous_y"
expect '^command 1578 ' '^command 1578 page=Page 2/4 '
keep_shot "$base-page2.png"
click "$next_x" "$next_y"
expect '^command 1579 ' '^command 1579 page=Page 3/4 '

# A click on the page's photo selects it alone; Ctrl+Left moves it a page forward, which shows.
click "$preview_x" "$preview_y"
expect '^action select' '^action select 2 page=Page 3/4 '
xdotool key ctrl+Left
expect '^key 37 ' '^key 37 page=Page 2/4 cells=pageone,pagethree,pagetwo,pagefour selected=1 strip=4 '
keep_shot "$base-moved.png"

# The strip's selection is the preview's: its last entry shows the last page.
click "$entry_x" "$entry_y"
expect '^action selchange' '^action selchange  page=Page 4/4 cells=pageone,pagethree,pagetwo,pagefour selected=3 '
keep_shot "$base-strip.png"

if [ "$failures" -ne 0 ]; then
  sed 's/^/print_tab_demo: /' "$scratch/stdout"
  exit 1
fi
echo "print_tab_input: four photos make four pages; the page buttons show pages 3, 2 and 3; Ctrl+Left moves a photo; the strip selects"
