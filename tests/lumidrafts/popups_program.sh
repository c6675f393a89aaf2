#!/usr/bin/env bash
# The real Lumidrafts program's pop-ups drawn whole, under openbox on the X server:
#   1. the editor tab's background button opens its menu of pattern swatches, each row showing
#      its pattern's two colours, in order;
#   2. every drop-down list of the editor tab (the frame list, the crop ratios, a line's dash and
#      end lists) opens with a real click at its box, beside it and not over it, with no blank
#      band in it;
#   3. a slide show's Background Color sub-menu shows its eleven colour swatches, in order.
# Pop-ups are windows of their own: each is found as the window that came with the click, and its
# pixels are read off the screen.
#
#   popups_program.sh PROGRAM [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the pattern
# menu (SCREENSHOT), the frame list (-frames), the crop ratios (-crop), the dash list (-dashes),
# the line ends (-ends) and the colour sub-menu (-colours).
set -uo pipefail

program=${1:?usage: popups_program.sh PROGRAM [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../support/own_x_server.sh" 1280x1024 "$0" "$@"
fi
me=popups_program
demo_name=Lumidrafts
here=$(cd "$(dirname "$0")" && pwd)
. "$here/browser/x_input.sh"
screen_tool() { python3 "$here/program_screen.py" "$@"; }
base=${keep%.png}
keep_as() { [ -z "$keep" ] || pnmtopng "$scratch/shot.ppm" >"$1" 2>/dev/null; }
bitmaps=$here/../../lumidrafts/resources/bitmap

. "$here/program_windows.sh"
closed_to() {
  local i
  for ((i = 0; i < 300; i++)); do
    [ "$(shown_windows)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "a pop-up stayed open"
}

# The rows of a menu of swatches: each spec's band, below the one before it, is at least 18
# pixels high (the swatches are 22).
check_swatches() {
  local what=$1 bands i=0 spec top height
  shift
  # Inside the menu's frame.
  bands=$(screen_tool swatches "$scratch/shot.ppm" $((px + 2)) $((py + 2)) $((px + pw - 2)) $((py + ph - 2)) "$@" |
    tr ' ' '\n')
  for spec in "$@"; do
    i=$((i + 1))
    IFS=, read -r top height <<<"$(sed -n "${i}p" <<<"$bands")"
    if [ "$top" = none ] || [ "${height:-0}" -lt 18 ]; then
      fail "$what: row $i shows no swatch of $spec (its longest band: ${height:-0} rows)"
    fi
  done
}

# Opens a drop-down list with a click at x y and checks it: it lies beside the box, not over the
# point clicked, starting within the box's height of it, and holds no band of blank rows as tall
# as two of the shortest items. Escape closes it.
check_list() {
  local what=$1 x=$2 y=$3 shot=$4 before gap blankest
  before=$(shown_windows)
  xdotool mousemove "$x" "$y" click 1
  new_window "$before" || {
    fail "the $what did not open"
    return
  }
  drawn "$new"
  grab
  keep_as "$shot"
  if [ "$y" -ge "$py" ] && [ "$y" -lt $((py + ph)) ] && [ "$x" -ge "$px" ] && [ "$x" -lt $((px + pw)) ]; then
    fail "the $what opened over its box (${pw}x$ph at $px,$py over the click at $x,$y)"
  else
    if [ "$y" -lt "$py" ]; then gap=$((py - y)); else gap=$((y - py - ph)); fi
    [ "$gap" -le 40 ] || fail "the $what opened $gap pixels away from its box (${pw}x$ph at $px,$py)"
  fi
  # Inside the list's one-pixel frame.
  blankest=$(screen_tool blank "$scratch/shot.ppm" $((px + 2)) $((py + 2)) $((px + pw - 2)) $((py + ph - 2)))
  [ "$blankest" -lt 40 ] || fail "the $what holds $blankest blank rows in a row (${pw}x$ph at $px,$py)"
  keys Escape
  closed_to "$before"
}

start_window_manager

# 1. and 2. The editor tab with a photo.
photo=$pictures/grey.png
python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n480 360\n255\n" + bytes((128, 128, 128)) * 480 * 360)' |
  pnmtopng >"$photo" || die "could not make the photo"
start "$photo"
rotate_button() { at=$(screen_tool find "$scratch/shot.ppm" "$bitmaps/141.bmp"); }
until_shown rotate_button || die "no rotate button on the editor tab"
rx=${at% *} ry=${at#* }

grab
at=$(screen_tool find "$scratch/shot.ppm" "$bitmaps/185.bmp") || die "no background button on the editor tab"
before=$(shown_windows)
xdotool mousemove ${at% *} ${at#* } click 1
if new_window "$before"; then
  drawn "$new"
  grab
  keep_as "$keep"
  patterns=()
  for id in 2202 2203 2204 2205; do patterns+=("$(screen_tool pattern "$bitmaps/$id.bmp")"); done
  check_swatches "the background menu" "${patterns[@]}"
  keys Escape
  closed_to "$before"
else
  fail "the background button opened no menu"
fi

# The home page's frame list; the crop page's ratios; the object page's dash and end lists, which
# a line just drawn enables. The pages' tabs and boxes lie at fixed distances from the rotate
# button; a page is used once it is drawn in the panel below the tabs.
page_box="$((rx - 290)) $((ry - 45)) 690 105"
to_page() {
  local before
  before=$(region_sum $page_box)
  xdotool mousemove "$1" "$2" click 1
  region_changed "$before" $page_box || die "the tab at $1,$2 showed no other page"
}
check_list "frame list" $((rx - 192)) $((ry - 1)) "$base-frames.png"
to_page $((rx - 179)) $((ry - 58))
check_list "crop ratio list" $((rx - 195)) $((ry - 31)) "$base-crop.png"
# The same list with its box near the screen's top, where it fits below whole, and near the
# screen's foot, where it does not: there it opens above the box, as tall as below, inside the
# screen and with no blank band.
geometry "$window"
screen_h=$(xwininfo -root | sed -n 's/^ *Height: *//p')
box_x=$((rx - 195)) from_y=$wy
from_x=$wx
# Moves the window so that its client area's corner lies at x y (the window manager adds its frame
# to a move once; the second move takes that back).
move_client() {
  xdotool windowmove --sync "$window" "$1" "$2"
  placed
  xdotool windowmove --sync "$window" $((2 * $1 - wx)) $((2 * $2 - wy))
  placed "$1" "$2"
}
# Waits until the window's client area stands still (at x y when given): the same place on two
# looks a tenth of a second apart; its place then in $wx $wy.
placed() {
  local i last=
  for ((i = 0; i < 600; i++)); do
    geometry "$window"
    if [ "$wx $wy" = "$last" ] && { [ $# -eq 0 ] || [ "$wx $wy" = "$1 $2" ]; }; then return 0; fi
    last="$wx $wy"
    sleep 0.1
  done
}
box_at() {
  move_client "$from_x" $((from_y + $1 - (ry - 31)))
  box_y=$((ry - 31 + wy - from_y))
}
open_crop_list() {
  before=$(shown_windows)
  xdotool mousemove "$box_x" "$box_y" click 1
  new_window "$before" || return 1
  drawn "$new"
  grab
}
box_at 40
if open_crop_list; then
  keep_as "$base-crop-top.png"
  whole_ph=$ph
  [ "$py" -ge "$box_y" ] || fail "the crop ratio list at the screen's top is not below its box (${pw}x$ph at $px,$py)"
  keys Escape
  closed_to "$before"
else
  fail "the crop ratio list did not open at the screen's top"
fi
box_at $((screen_h - 30))
if open_crop_list; then
  keep_as "$base-crop-foot.png"
  [ $((py + ph)) -le "$box_y" ] ||
    fail "the crop ratio list at the screen's foot is not above its box (${pw}x$ph at $px,$py, the box at $box_y)"
  [ "$py" -ge 0 ] || fail "the crop ratio list at the screen's foot starts above the screen ($py)"
  [ "$ph" -ge "${whole_ph:-0}" ] ||
    fail "the crop ratio list at the screen's foot is cut: $ph high, ${whole_ph:-0} below a box at the top"
  blankest=$(screen_tool blank "$scratch/shot.ppm" $((px + 2)) $((py + 2)) $((px + pw - 2)) $((py + ph - 2)))
  [ "$blankest" -lt 40 ] || fail "the crop ratio list at the screen's foot holds $blankest blank rows in a row"
  keys Escape
  closed_to "$before"
else
  fail "the crop ratio list did not open at the screen's foot"
fi
move_client "$from_x" "$from_y"
[ "$wx $wy" = "$from_x $from_y" ] || fail "the window did not go back to $from_x,$from_y (it is at $wx,$wy)"
to_page $((rx - 223)) $((ry - 58))
# The line tool, pressed once it shows so; then a line drawn over the photo, which enables the
# line's lists once the photo shows it.
tool_box="$((rx - 202)) $((ry - 37)) 20 20"
before=$(region_sum $tool_box)
xdotool mousemove $((rx - 192)) $((ry - 27)) click 1
region_changed "$before" $tool_box || die "the line tool did not show pressed"
line_box="500 250 200 150"
before=$(region_sum $line_box)
xdotool mousemove 500 250 mousedown 1 mousemove 600 300 mousemove 700 400 mouseup 1
region_changed "$before" $line_box || die "no line showed where it was drawn"
settled "$window"
check_list "dash list" $((rx - 60)) $((ry - 2)) "$base-dashes.png"
check_list "line end list" $((rx - 60)) $((ry + 24)) "$base-ends.png"
# The line changed the photo: closing would ask whether to save it.
stop

# 3. A slide show over a folder, its picture stretched to fill the screen (key 3), so that the
# background colour can be chosen: the context menu's sub-menu, fourth from the end.
photos=$pictures/trip
screen_tool photos "$photos"
if grep -q '^viewer.path = ' "$config"; then
  sed -i "s|^viewer.path = .*|viewer.path = $photos|" "$config"
else
  echo "viewer.path = $photos" >>"$config"
fi
start
geometry "$window"
nine_tabs() {
  read -r -a tab_at <<<"$(screen_tool tabs "$scratch/shot.ppm" $((wx + 1)) $((wy + 3)) $((ww - 2)))"
  [ "${#tab_at[@]}" -eq 9 ]
}
until_shown nine_tabs || die "the strip shows ${#tab_at[@]} tabs, not 9"
xdotool mousemove "${tab_at[1]%,*}" "${tab_at[1]#*,}" click 1
red_thumbnail() { thumb=$(screen_tool first "$scratch/shot.ppm" "$wx" "$wy" $((wx + ww)) $((wy + wh)) red); }
until_shown red_thumbnail || die "the viewer shows no red thumbnail"
xdotool mousemove $((${thumb% *} + 4)) $((${thumb#* } + 4)) click 1
xdotool key ctrl+Return
windows_shown 2 || die "Ctrl+Enter started no slide show"
# Key 3 goes to the slide show once it is drawn and has the focus; the right click after it reaches
# the same window, so the menu opens in the mode 3 chose.
show=$(other_window "$window")
drawn "$show"
focused "$show" || die "the slide show never had the focus"
keys 3
before_menu=$(shown_windows)
xdotool mousemove 640 400 click 3
new_window "$before_menu" || die "a right click opened no menu on the slide show"
# The keys go to the menu once it is drawn.
drawn "$new"
menu_open=$(shown_windows)
keys End Up Up Up Right
if new_window "$menu_open"; then
  drawn "$new"
  grab
  keep_as "$base-colours.png"
  # The table's colours as red, green and blue.
  check_swatches "the background colour menu" 517FB4 426A96 788595 5E5E5E DADADA 929292 56877C DFDAF0 D3E2EE \
    FFFFFF 000000
else
  fail "the slide show's Background Color sub-menu did not open"
fi
# Escape closes the sub-menu with the menu; the next Escape then goes to the slide show.
keys Escape
closed_to "$before_menu"
focused "$show" || fail "the slide show did not have the focus back after its menu"
keys Escape
windows_shown 1 || fail "Escape did not close the slide show"
stop

[ "$failures" -eq 0 ] || exit 1
echo "$me: passed"
