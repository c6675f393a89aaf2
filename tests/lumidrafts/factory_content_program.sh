#!/usr/bin/env bash
# The real Lumidrafts program on a fresh home folder, with the factory content beside it, under
# openbox on the X server:
#   1. the first run copies the brightness and curve presets into the data folder;
#   2. a photo from the command line opens in the editor tab; the frame list opens filled and a
#      frame is chosen from it; the filter menu's old-photo and paper sub-menus list the overlays
#      and textures, and one of each is applied; the balloon dialog offers the default shape
#      "hand_01" and adds it; the clip-art dialog shows its categories and a picture, which is
#      added with a double click; the brightness dialog's load arrow lists the first run's presets
#      and "brighter" brightens the photo; the curve dialog's load button opens the first run's
#      curve folder, and "warm" warms it;
#   3. the photo saved over its file holds them: the film strip's dark border around the photo,
#      the photo's own grey marked by the overlay and the texture, the balloon's white and the
#      picture's colours.
# Controls are found from the rotate button's picture on the screen (the home page's layout
# places the others at fixed distances from it, and the dialogs' buttons are placed in dialog
# units); menus are walked with the keyboard.
#
#   factory_content_program.sh PROGRAM [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the open frame
# list (SCREENSHOT), the old-photo sub-menu (-scratch), the paper sub-menu (-paper), the balloon
# dialog with its shape list open (-balloon), the clip-art dialog (-icons), the brightness presets
# (-brightness), the curve files (-curves) and the finished photo (-done). Menus are windows of
# their own: the script waits for them to show and to close.
set -uo pipefail

program=${1:?usage: factory_content_program.sh PROGRAM [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
me=factory_content_program
demo_name=Lumidrafts
here=$(cd "$(dirname "$0")" && pwd)
. "$here/browser/x_input.sh"
screen_tool() { python3 "$here/program_screen.py" "$@"; }
base=${keep%.png}
keep_as() { [ -z "$keep" ] || pnmtopng "$scratch/shot.ppm" >"$1" 2>/dev/null; }

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
unset LUMIDRAFTS_DATA_DIR LUMIDRAFTS_PROGRAM_DATA_DIR LUMIDRAFTS_FRAME_DIR LUMIDRAFTS_BALLOON_DIR \
  LUMIDRAFTS_SCRATCH_DIR LUMIDRAFTS_TEXTURE_DIR
pictures=$scratch/pictures
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$pictures"
echo "XDG_PICTURES_DIR=\"$pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
data=$XDG_CONFIG_HOME/Lumidrafts
beside=$(dirname "$program")

# Waits (at most a minute) until the program shows more than the given number of windows; an
# open menu is a window of its own.
windows_above() { poll_until "more than $1 windows" "${2:-600}" shown_count_above "$1"; }
# Clicks at the point until a menu opens over the given number of windows: a menu that pops up
# while the manager or the toolkit still holds the pointer (a dialog just shown) fails its grab
# and does not show, as a person would see and click again. At most five clicks, five seconds
# apart.
click_for_menu() {
  local attempt
  for attempt in 1 2 3 4 5; do
    xdotool mousemove "$1" "$2" click 1
    windows_above "$3" 50 && return 0
  done
  return 1
}
close_and_wait() {
  screen_tool close "$window" || die "could not send WM_DELETE_WINDOW"
  for _ in $(seq 1 300); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$demo_pid" 2>/dev/null && die "the program did not end after WM_DELETE_WINDOW"
  wait "$demo_pid"
  demo_pid=
}
keys() { xdotool key "$@"; }
# Mean red, green and blue of a rectangle (left top right bottom) of a PNG file, then the number
# of its pixels that are near white (the balloon) and near the bomb's yellow spark (the picture).
pixels_of() {
  pngtopnm "$1" >"$scratch/pixels.ppm" 2>/dev/null || die "could not read $1"
  screen_tool measure "$scratch/pixels.ppm" "${@:2}" | cut -d' ' -f1-5
}

for folder in frame balloon paper/texture scratch icon/heart curve/preset; do
  [ -n "$(ls -A "$beside/$folder" 2>/dev/null)" ] || fail "nothing beside the program in $folder"
done

# A mid-grey photo, 480 x 360: large enough that a new balloon and picture lie inside it.
photo=$pictures/grey.png
python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n480 360\n255\n" + bytes((128, 128, 128)) * 480 * 360)' |
  pnmtopng >"$photo" || die "could not make the photo"

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$program" "$photo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
windows_shown 1 || die "the main window never showed"
window=$(xdotool search --onlyvisible --pid "$demo_pid" | head -n 1)
xdotool windowfocus --sync "$window"

# 1. The first run's presets.
[ "$(ls "$data/brightness"/*.brightness 2>/dev/null | wc -l)" -ge 6 ] || fail "the first run copied $(ls "$data/brightness" 2>/dev/null | wc -l) brightness presets"
[ "$(ls "$data/curve"/*.curves 2>/dev/null | wc -l)" -ge 6 ] || fail "the first run copied $(ls "$data/curve" 2>/dev/null | wc -l) curve files"

# 2. The editor tab with the photo.
rotate_button() { at=$(screen_tool find "$scratch/shot.ppm" "$here/../../lumidrafts/resources/bitmap/141.bmp"); }
until_shown rotate_button || die "no rotate button on the editor tab"
rx=${at% *} ry=${at#* }
frames_x=$((rx - 192)) frames_y=$((ry - 1))
filter_x=$((rx + 132)) filter_y=$((ry + 51))

# The frame list: "no frame", then the frames by title, ten of them. The open list shows the
# chosen frame where the list box is, with the frames before it above: Wood, the last, is chosen
# first, so that the list opened again shows them all; then the film strip, eight above it.
# A menu's grab window (input only) may show before the menu itself: what is waited for is a
# window that shows something, drawn.
open_menu() {
  xdotool mousemove "$1" "$2" click 1
  windows_above 1 || die "no menu opened at $1,$2"
  shown_other "$window"
}
# Keys for the open menu; the keys of the last sub-menu opened (Right) wait for it to show.
menu_keys() {
  local shown
  shown=($(xdotool search --onlyvisible --pid "$demo_pid"))
  keys "$@"
  if [ "${*: -1}" = Right ]; then
    windows_above "${#shown[@]}" || die "no sub-menu opened"
    shown_other "${shown[@]}"
  fi
}
menu_closed() { windows_shown 1 || die "the menu stayed open"; }
open_menu "$frames_x" "$frames_y"
menu_keys End Return
menu_closed
open_menu "$frames_x" "$frames_y"
grab
keep_as "$keep"
menu_keys Up Up Up Up Up Up Up Up Return
menu_closed

# The old-photo sub-menu (the third entry of the filter menu): its dialog, then the overlays.
open_menu "$filter_x" "$filter_y"
menu_keys Down Down Down Right
grab
keep_as "$base-scratch.png"
menu_keys Down Return
menu_closed
# The paper sub-menu (the eleventh entry): the textures by file name.
open_menu "$filter_x" "$filter_y"
menu_keys Down Down Down Down Down Down Down Down Down Down Down Right
grab
keep_as "$base-paper.png"
menu_keys Return
menu_closed

# The object page: a balloon in the default shape, through its dialog.
xdotool mousemove $((rx - 211)) $((ry - 56)) click 1
settled
xdotool mousemove $((rx - 278)) $((ry - 1)) click 1
windows_shown 2 || die "the balloon button opened no dialog"
shown_other "$window"
# Its shape list, open, shows the shapes by title around the chosen "hand_01"; Escape closes it.
dialog=$(other_window "$window")
info=$(xwininfo -id "$dialog")
dx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") dy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
dw=$(sed -n 's/^ *Width: *//p' <<<"$info") dh=$(sed -n 's/^ *Height: *//p' <<<"$info")
# The dialog is 223 x 292 dialog units; the shape list's box starts 139 down and is as high as
# its pictures (about 50 pixels, whatever the dialog font): it is clicked 26 pixels into it.
xdotool mousemove $((dx + 112 * dw / 223)) $((dy + 139 * dh / 292 + 26)) click 1
windows_above 2 || die "the shape list did not open"
shown_other "$window" "$dialog"
grab
keep_as "$base-balloon.png"
keys Escape
windows_shown 2 || die "the shape list stayed open"
keys Return
windows_shown 1 || fail "the balloon dialog did not close"
settled
# The clip-art collection: its first category's first picture, the bomb, double-clicked.
xdotool mousemove $((rx - 252)) $((ry - 27)) click 1
windows_shown 2 || die "the clip-art button opened no dialog"
dialog=$(other_window "$window")
geometry "$dialog"
# The first picture, the bomb, is drawn once its spark shows where it is double-clicked.
first_picture() {
  local spark
  spark=$(screen_tool measure "$scratch/shot.ppm" $((wx + 175)) $((wy + 25)) $((wx + 265)) $((wy + 115)) | cut -d' ' -f5)
  [ "${spark:-0}" -gt 5 ]
}
until_shown first_picture || die "the clip-art dialog shows no first picture"
keep_as "$base-icons.png"
xdotool mousemove $((wx + 219)) $((wy + 70)) click --repeat 2 --delay 80 1
windows_shown 1 || fail "the clip-art dialog did not close"
settled

# The brightness dialog's saved settings: the arrow of its load button lists the first run's
# presets; "brighter" loads and OK applies it.
screen_mean() { screen_tool measure "$scratch/shot.ppm" "$@" | cut -d' ' -f6; }
# A filter dialog takes no clicks while its preview is being made: its controls are disabled,
# their captions grey. Waits until the caption around the point is black again.
enabled_at() {
  local dark
  dark=$(screen_tool measure "$scratch/shot.ppm" $(($1 - 12)) $(($2 - 5)) $(($1 + 12)) $(($2 + 5)) | cut -d' ' -f8)
  [ "${dark:-0}" -gt 3 ]
}
grab
geometry
canvas_box="$((wx + 380)) $((wy + 360)) $((wx + 560)) $((wy + 470))"
before_bright=$(screen_mean $canvas_box)
xdotool mousemove $((rx - 268)) $((ry - 56)) click 1
settled
xdotool mousemove $((rx - 20)) $((ry + 51)) click 1
windows_shown 2 || die "the brightness button opened no dialog"
shown_other "$window"
dialog=$(other_window "$window")
info=$(xwininfo -id "$dialog")
dx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") dy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
dw=$(sed -n 's/^ *Width: *//p' <<<"$info") dh=$(sed -n 's/^ *Height: *//p' <<<"$info")
# The dialog is 359 x 247 dialog units; the load button spans 283-352 across and 91-105 down,
# OK is at 317, 14.
until_shown enabled_at $((dx + 317 * dw / 359)) $((dy + 14 * dh / 247)) || die "the brightness dialog stayed disabled"
click_for_menu $((dx + 352 * dw / 359 - 6)) $((dy + 98 * dh / 247)) 2 || die "the load arrow opened no menu"
shown_other "$window" "$dialog"
grab
keep_as "$base-brightness.png"
# The menu lists the folder in the order the folder is read: "brighter" is the line ls -U puts it on.
# shellcheck disable=SC2010  # ls -U gives the folder's own order, which is the point here
line=$(ls -U "$data/brightness" | grep -n '^brighter\.brightness$' | cut -d: -f1)
[ -n "$line" ] || die "no brighter.brightness in the data folder"
downs=()
for _ in $(seq 1 "$line"); do downs+=(Down); done
keys "${downs[@]}" Return
windows_shown 2 || die "the preset menu stayed open"
settled
until_shown enabled_at $((dx + 317 * dw / 359)) $((dy + 14 * dh / 247)) || die "the brightness dialog stayed disabled"
xdotool mousemove $((dx + 317 * dw / 359)) $((dy + 14 * dh / 247)) click 1
windows_shown 1 || fail "the brightness dialog did not close"
# A loaded machine may take a while to draw the brighter photo.
brighter() {
  after_bright=$(screen_mean $canvas_box)
  [ "$after_bright" -gt $((before_bright + 5)) ]
}
until_shown brighter || fail "the brighter preset took the photo from $before_bright to $after_bright"

# The curve dialog (Ctrl+M): its load button opens the curve folder, where the first run put the
# curve files; "warm" loads and OK applies it: more red than blue on the grey photo.
screen_warmth() { screen_tool measure "$scratch/shot.ppm" "$@" | cut -d' ' -f7; }
before_warmth=$(screen_warmth $canvas_box)
xdotool windowfocus --sync "$window" key ctrl+m
windows_shown 2 || die "Ctrl+M opened no curve dialog"
shown_other "$window"
dialog=$(other_window "$window")
info=$(xwininfo -id "$dialog")
dx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") dy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
dw=$(sed -n 's/^ *Width: *//p' <<<"$info") dh=$(sed -n 's/^ *Height: *//p' <<<"$info")
# The dialog is 218 x 179 dialog units; the load button spans 149-211 across and 109-123 down,
# OK is at 180, 14.
until_shown enabled_at $((dx + 180 * dw / 218)) $((dy + 14 * dh / 179)) || die "the curve dialog stayed disabled"
xdotool mousemove $((dx + 170 * dw / 218)) $((dy + 116 * dh / 179)) click 1
windows_shown 3 || die "the curve dialog's load button opened no file dialog"
shown_other "$window" "$dialog"
grab
keep_as "$base-curves.png"
xdotool key ctrl+l
settled
xdotool type --delay 20 "$data/curve/warm.curves"
xdotool key Return
windows_shown 2 || die "the file dialog did not close"
settled
until_shown enabled_at $((dx + 180 * dw / 218)) $((dy + 14 * dh / 179)) || die "the curve dialog stayed disabled"
xdotool mousemove $((dx + 180 * dw / 218)) $((dy + 14 * dh / 179)) click 1
windows_shown 1 || fail "the curve dialog did not close"
# As with the brightness, a loaded machine may take a while to draw the warmer photo.
warmer() {
  after_warmth=$(screen_warmth $canvas_box)
  [ "$after_warmth" -gt $((before_warmth + 5)) ]
}
until_shown warmer || fail "the warm curves took red minus blue from $before_warmth to $after_warmth"

# 3. Saved over its file.
before=$(stat -c %Y.%s "$photo")
xdotool windowfocus --sync "$window" key ctrl+s
windows_shown 2 || die "the save did not ask how to save"
dialog=$(other_window "$window")
geometry "$dialog"
xdotool mousemove $((wx + 85)) $((wy + 46)) click 1
windows_shown 1 || fail "the save dialog did not close"
for _ in $(seq 1 100); do [ "$(stat -c %Y.%s "$photo")" != "$before" ] && break; sleep 0.1; done
settled
grab
keep_as "$base-done.png"
size=$(screen_tool size "$photo")
# The film strip adds 24 pixels on every side.
[ "$size" = "528x408" ] || fail "the saved photo is $size, not framed to 528x408"
if [ "$size" = "528x408" ]; then
  read -r r g b _ _ <<<"$(pixels_of "$photo" 2 30 20 378)"
  [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] || fail "the frame's left edge is $r $g $b, not the film's black"
  read -r r g b white spark <<<"$(pixels_of "$photo" 24 24 504 384)"
  [ "$r" -ne 128 ] || [ "$g" -ne 128 ] || [ "$b" -ne 128 ] || fail "the photo inside the frame is still plain grey"
  [ "$white" -gt 2000 ] || fail "no balloon in the saved photo ($white white pixels)"
  [ "$spark" -gt 5 ] || fail "no picture in the saved photo ($spark pixels of its spark)"
fi
close_and_wait

[ "$failures" -eq 0 ] || exit 1
echo "$me: passed"
