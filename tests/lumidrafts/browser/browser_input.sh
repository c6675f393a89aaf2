#!/usr/bin/env bash
# Real X input into the browser's test window (xdotool): a click on a folder in the tree lists its
# photos, the wheel scrolls the thumbnail list, and a double click on a thumbnail reaches the
# list's listener with that photo selected. In the second folder Shift and Ctrl clicks and a rubber
# band select, the context menu's "rotate" turns the chosen files on disk, and dragging photos onto
# a folder of the tree moves them there (copies them with Ctrl). The window tells what it heard on
# its standard output.
#
#   browser_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures taken after the
# listing (SCREENSHOT), after the scrolling (-scrolled), of the selection (-selected), the band
# (-band), the menu (-menu), the rotated photos (-rotated) and after the drops (-moved, and
# -copied with the first folder listed to its end).
set -uo pipefail

demo=${1:?usage: browser_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
me=browser_input
demo_name=browser_demo
. "$(dirname "$0")/x_input.sh"

"$demo" --make-photos "$scratch/photos" || die "could not make the photos"
start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window fx fy sx sy <<<"$reply"
[ -n "$sy" ] || die "the window said '$reply' instead of ready"

xdotool mousemove --window "$window" "$fx" "$fy" click 1
told '^listed '
[ "$reply" = "listed $scratch/photos/beach 40" ] || fail "a click on the folder told '$reply'"
# The loader has written the cache once every thumbnail was made.
for ((i = 0; i < 600; i++)); do
  [ -e "$scratch/photos/beach/photothumb.db" ] && break
  sleep 0.1
done
[ -e "$scratch/photos/beach/photothumb.db" ] || fail "no thumbnail cache in the listed folder"
[ -n "$keep" ] && shot "$keep"

# Two notches down over the list, then a double click on the top-left cell.
xdotool mousemove --window "$window" 640 300 click 5 click 5
xdotool mousemove --window "$window" 340 60 click --repeat 2 --delay 80 1
told '^dclick '
read -r _ path scroll <<<"$reply"
case $path in
  "$scratch/photos/beach/shore"*.jpg) ;;
  *) fail "the double click told '$path'" ;;
esac
[ "$path" != "$scratch/photos/beach/shore1.jpg" ] || fail "the wheel did not scroll (the first photo is still at the top)"
[ "${scroll#scrollY=}" -gt 0 ] 2>/dev/null || fail "the list tells $scroll after the wheel"
[ -n "$keep" ] && shot "${keep%.png}-scrolled.png"

# The second folder: six photos of 240 x 320, all in the first row.
xdotool mousemove --window "$window" "$sx" "$sy" click 1
told '^listed '
[ "$reply" = "listed $scratch/photos/city 6" ] || fail "a click on the second folder told '$reply'"
told '^cells '
read -r _ x0 y0 dx _ cols <<<"$reply"
[ "${cols:-0}" -ge 6 ] 2>/dev/null || die "the list tells '$reply'"
item_x() { echo $((x0 + $1 * dx)); }
city=$scratch/photos/city
beach=$scratch/photos/beach
size() { "$demo" --size "$1" 2>/dev/null; }

xdotool mousemove --window "$window" "$(item_x 0)" "$y0" click 1
told '^selchange ' && [ "$reply" = "selchange 6 sel=0" ] || fail "a click told '$reply'"
xdotool mousemove --window "$window" "$(item_x 2)" "$y0" keydown shift click 1 keyup shift
told '^selchange ' && [ "$reply" = "selchange 6 sel=0,1,2" ] || fail "a Shift click told '$reply'"
xdotool mousemove --window "$window" "$(item_x 4)" "$y0" keydown ctrl click 1 keyup ctrl
told '^selchange ' && [ "$reply" = "selchange 6 sel=0,1,2,4" ] || fail "a Ctrl click told '$reply'"
[ -n "$keep" ] && shot "${keep%.png}-selected.png"

# A rubber band from the gap above and left of the first photo to the middle of the second.
# Its picture is taken once its right edge stands where the pointer ended (above the pointer,
# where the tool tip that shows a moment later does not lie).
geometry "$window"
band_edge="$((wx + x0 + dx - 1)) $((wy + y0 - 45)) 3 30"
before=$(region_sum $band_edge)
xdotool mousemove --window "$window" $((x0 - 52)) $((y0 - 52)) mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((x0 - 52 + step * (dx + 52) / 6)) $((y0 - 52 + step * 52 / 6))
done
if [ -n "$keep" ]; then
  for ((i = 0; i < 600; i++)); do
    [ "$(region_sum $band_edge)" != "$before" ] && break
    sleep 0.05
  done
  [ "$i" -lt 600 ] || fail "no rubber band was drawn to the pointer"
  shot "${keep%.png}-band.png"
fi
xdotool mouseup 1
told '^selchange ' && [ "$reply" = "selchange 6 sel=0,1" ] || fail "the rubber band told '$reply'"

# A right click on the second photo opens the menu; Down four times reaches "rotate clockwise"
# (the wallpaper entry is greyed for two photos and skipped).
# The keys go to the menu only once it is on the screen, drawn.
shown=$(xdotool search --onlyvisible --pid "$demo_pid")
xdotool mousemove --window "$window" "$(item_x 1)" "$y0" click 3
shown_other $shown
[ -n "$keep" ] && shot "${keep%.png}-menu.png"
cells_box="$((wx + x0 - dx / 2)) $((wy + y0 - 50)) $((2 * dx)) 100"
cells_before=$(region_sum $cells_box)
xdotool key Down Down Down Down Return
told '^imagechange' || true
[ "$(size "$city/street1.JPG")" = "320 240" ] || fail "street1 is $(size "$city/street1.JPG") after the rotation"
[ "$(size "$city/street2.JPG")" = "320 240" ] || fail "street2 is $(size "$city/street2.JPG") after the rotation"
[ "$(size "$city/street3.JPG")" = "240 320" ] || fail "street3 was turned too"
if [ -n "$keep" ]; then
  # The turned thumbnails are drawn.
  region_changed "$cells_before" $cells_box || fail "the list did not redraw the turned photos"
  shot "${keep%.png}-rotated.png"
fi

# Photos 3 and 4 dragged onto the first folder of the tree move there.
xdotool mousemove --window "$window" "$(item_x 2)" "$y0" click 1
told '^selchange '
xdotool mousemove --window "$window" "$(item_x 3)" "$y0" keydown ctrl click 1 keyup ctrl
told '^selchange ' && [ "$reply" = "selchange 6 sel=2,3" ] || fail "a Ctrl click told '$reply'"
# The drag holds the pointer once its icon shows: motion before that goes to the list, not to the
# drag. The folder takes the drop once the tree has marked it as the drop target (left of the
# pointer, where the icon does not lie): a release before that ends the drag over nothing.
drag_to_first_folder() {
  local from_x=$1 step label_box label
  label_box="$((wx + fx - 16)) $((wy + fy - 6)) 14 8"
  label=$(region_sum $label_box)
  shown=$(xdotool search --onlyvisible --pid "$demo_pid")
  xdotool mousemove --window "$window" "$from_x" "$y0" mousedown 1
  xdotool mousemove --window "$window" $((from_x + (fx - from_x) / 10)) $((y0 + (fy - y0) / 10))
  shown_other $shown
  [ -n "${2:-}" ] && xdotool keydown "$2"
  for step in 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$window" $((from_x + step * (fx - from_x) / 10)) $((y0 + step * (fy - y0) / 10))
  done
  xdotool mousemove --window "$window" "$fx" "$fy"
  region_changed "$label" $label_box || fail "the tree never marked the first folder as the drop target"
  xdotool mouseup 1
  [ -n "${2:-}" ] && xdotool keyup "$2"
  return 0
}
drag_to_first_folder "$(item_x 3)"
told '^selchange ' && [ "$reply" = "selchange 4 sel=" ] || fail "the list told '$reply' after the move"
[ -e "$beach/street3.JPG" ] && [ -e "$beach/street4.JPG" ] || fail "the dragged photos are not in the first folder"
[ -e "$city/street3.JPG" ] || [ -e "$city/street4.JPG" ] && fail "the moved photos are still in their folder"
[ -n "$keep" ] && shot "${keep%.png}-moved.png"

# With Ctrl held over the folder the first photo is copied instead.
xdotool mousemove --window "$window" "$(item_x 0)" "$y0" click 1
told '^selchange ' && [ "$reply" = "selchange 4 sel=0" ] || fail "a click told '$reply'"
drag_to_first_folder "$(item_x 0)" ctrl
for ((i = 0; i < 100; i++)); do
  [ -e "$beach/street1.JPG" ] && break
  sleep 0.1
done
[ -e "$beach/street1.JPG" ] || fail "the Ctrl drag did not copy the photo"
[ -e "$city/street1.JPG" ] || fail "the Ctrl drag moved the photo"
[ "$(size "$beach/street1.JPG")" = "320 240" ] || fail "the copy is not the turned photo"
xdotool mousemove --window "$window" "$fx" "$fy" click 1
told '^listed ' && [ "$reply" = "listed $beach 43" ] || fail "the first folder lists '$reply' after the drops"
# End selects the last photo and scrolls to it: the moved and copied ones come after the sorted shores.
xdotool mousemove --window "$window" "$(item_x 0)" "$y0" click 1 key End
told '^selchange 43 sel=42$' || true
# The list scrolled to its end, drawn.
[ -n "$keep" ] && { settled "$window"; shot "${keep%.png}-copied.png"; }
if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed 's/^/browser_demo: /' "$scratch/stderr"
  exit 1
fi
echo "browser_input: all steps passed ($reply)"
