#!/usr/bin/env bash
# Real X input into the page tab's test window (xdotool): a thumbnail of the folder panel dragged
# onto the right cell of the page shows in that cell, the other thumbnail dragged onto the left
# cell fills it; a click on the zoom value opens the zoom menu, whose 50% item zooms the page out;
# a click on Save writes the page, a second click writes it again and keeps the
# first in "Originals" beside it; a margin and a roundness typed past their largest show the largest
# once Tab or a click leaves their edits. The window tells the cells, the files and the edits on its
# standard output.
#
#   page_tab_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the empty page
# (SCREENSHOT), after the first drop (-dropped), with both cells filled and saved (-saved) and after
# the edits were left (-edits).
set -uo pipefail

demo=${1:?usage: page_tab_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=page_tab_input
demo_name=page_tab_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

mkdir -p "$scratch/data" "$scratch/cache"
"$demo" --make-files "$scratch" || die "could not make the photos and the template"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" LUMIDRAFTS_PAGE_DIR="$scratch/page" \
  GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/photos" "$scratch/photos/page.png" \
  >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^thumbs ' '^thumbs 2$'
told '^ready '
read -r _ window_xid thumb_x thumb_y left_x left_y right_x right_y save_x save_y zoom_x zoom_y <<<"$reply"
[ -n "$zoom_y" ] || die "the window said '$reply' instead of ready"
expect '^cells ' '^cells - -$'
drawn "$window_xid"
keep_shot "$keep"

# A drag as a hand makes it: press on the thumbnail, move in steps past the drag threshold and
# over the cell, let go there.
drag() {
  local from_x=$1 from_y=$2 to_x=$3 to_y=$4 step
  xdotool mousemove "$from_x" "$from_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10 11 12; do
    xdotool mousemove $((from_x + step * (to_x - from_x) / 12)) $((from_y + step * (to_y - from_y) / 12))
    sleep 0.05
  done
  xdotool mousemove "$to_x" "$to_y"
  sleep 0.3
  xdotool mouseup 1
}

# The panel lists orange.png first: it goes into the right cell, nothing else changes.
drag "$thumb_x" "$thumb_y" "$right_x" "$right_y"
expect '^cells ' '^cells - orange\.png$'
keep_shot "$base-dropped.png"
# teal.png (the second thumbnail, one cell to the right) into the left cell.
drag $((thumb_x + 54)) "$thumb_y" "$left_x" "$left_y"
expect '^cells ' '^cells teal\.png orange\.png$'

# The zoom menu lists 10, 20, 25, 30, 40, 50, ...: the sixth item is 50%.
click "$zoom_x" "$zoom_y"
told '^menu open '
read -r _ _ items <<<"$reply"
item=($items)
[ "${#item[@]}" -eq 24 ] || fail "the zoom menu told '$reply'"
click "${item[10]}" "${item[11]}"
expect '^zoom ' '^zoom 50$'

click "$save_x" "$save_y"
expect '^command 1313 ' '^command 1313 file=1 originals=0$'
click "$save_x" "$save_y"
expect '^command 1313 ' '^command 1313 file=1 originals=1$'
keep_shot "$base-saved.png"

# The margin and roundness edits check their number when they are left. 50 typed into the margin
# sets the largest margin, 40, at once; the edit shows 40 once Tab leaves it. 300 typed into the
# roundness sets 256; the edit shows it once a click on the margin edit leaves it.
becomes '^margin ' '^margin [0-9]+ [0-9]+ edit=[0-9]+ uses='
read -r _ margin_x margin_y _ <<<"$reply"
becomes '^round ' '^round [0-9]+ [0-9]+ edit=[0-9]+ uses='
read -r _ round_x round_y _ <<<"$reply"
click "$margin_x" "$margin_y"
xdotool key End shift+Home
xdotool type --delay 60 50
becomes '^margin ' '^margin [0-9]+ [0-9]+ edit=50 uses=40$'
xdotool key Tab
becomes '^margin ' '^margin [0-9]+ [0-9]+ edit=40 uses=40$'
click "$round_x" "$round_y"
xdotool key End shift+Home
xdotool type --delay 60 300
becomes '^round ' '^round [0-9]+ [0-9]+ edit=300 uses=256$'
click "$margin_x" "$margin_y"
becomes '^round ' '^round [0-9]+ [0-9]+ edit=256 uses=256$'
becomes '^margin ' '^margin [0-9]+ [0-9]+ edit=40 uses=40$'
settled
keep_shot "$base-edits.png"

if [ "$failures" -ne 0 ]; then
  sed 's/^/page_tab_demo: /' "$scratch/stdout"
  exit 1
fi
echo "$me: photos dragged from the panel show in the cells they were dropped on; the zoom menu zooms; the second save keeps the first in Originals; the margin and roundness edits show the page's numbers once left"
