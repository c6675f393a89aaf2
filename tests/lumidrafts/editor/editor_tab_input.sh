#!/usr/bin/env bash
# Real X input into the editor tab's test window (xdotool): the photo given to the page's
# OnDropFiles is on the canvas; clicks on the tool tab strip switch the tool groups, the zoom
# buttons change the zoom, and the background menu changes the canvas background; File > Save saves
# the photo under a new name (its dialogs answered by the window's dialog test hook); the rotate
# button turns it, a filter from the filter menu changes it, Ctrl+Z takes the filter back and
# File > Save writes the turned photo over its file, the old one kept in "Originals". The window
# tells its state after each event on its standard output.
#
#   editor_tab_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the home
# group with the photo (SCREENSHOT), then the object (-object), crop (-crop) and tools (-tools)
# groups, the background menu (-menu), the actual size with the new background (-view) and the
# photo saved under its new name (-saved), the filtered photo (-filter) and the saved turned photo
# (-turned). Undo all at the end gives back the photo as it was opened.
set -uo pipefail

demo=${1:?usage: editor_tab_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=editor_tab_input
demo_name=editor_tab_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

"$demo" --make-photo "$scratch/sunset.png" || die "could not make the photo"
mkdir -p "$scratch/data" "$scratch/cache" "$scratch/frame" "$scratch/kept"
start_window_manager
LUMIDRAFTS_FRAME_DIR="$scratch/frame" LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/sunset.png" "$scratch/kept/evening.png" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^opened ' '^opened page=0 zoom=[0-9]+% bkg=0 file=sunset\.png sepia=shown box=hidden crop=hidden pan=hidden '
loaded=$(sed -E 's/.* hash=([0-9]+) .*/\1/' <<<"$reply")
told '^ready '
read -r _ window_xid home_x home_y object_x object_y crop_x crop_y tools_x tools_y actual_x actual_y fit_x fit_y \
  in_x in_y bkg_x bkg_y menu_x menu_y rotate_x rotate_y filter_x filter_y undo_all_x undo_all_y <<<"$reply"
drawn "$window_xid"
keep_shot "$keep"

click "$object_x" "$object_y"
expect '^tab ' '^tab page=1 .* sepia=hidden box=shown crop=hidden pan=hidden '
keep_shot "$base-object.png"
click "$crop_x" "$crop_y"
expect '^tab ' '^tab page=2 .* sepia=hidden box=hidden crop=shown pan=hidden '
keep_shot "$base-crop.png"
click "$tools_x" "$tools_y"
expect '^tab ' '^tab page=3 .* sepia=hidden box=hidden crop=hidden pan=shown '
keep_shot "$base-tools.png"
click "$home_x" "$home_y"
expect '^tab ' '^tab page=0 .* sepia=shown box=hidden crop=hidden pan=hidden '

# The view: actual size, then fit, then one step in.
click "$actual_x" "$actual_y"
expect '^command 1114 ' '^command 1114 page=0 zoom=100% '
click "$fit_x" "$fit_y"
told '^command 1116 '
fit_zoom=$(sed -E 's/.* zoom=([0-9]+)%.*/\1/' <<<"$reply")
click "$in_x" "$in_y"
told '^command 1185 '
in_zoom=$(sed -E 's/.* zoom=([0-9]+)%.*/\1/' <<<"$reply")
[ "$in_zoom" -gt "$fit_zoom" ] || fail "zoom in went from $fit_zoom% to $in_zoom%"

# The background menu: the third pattern.
click "$bkg_x" "$bkg_y"
told '^menu open'
menu_line=$reply
words=($menu_line)
[ "${#words[@]}" -ge 8 ] || die "the background menu holds too few items: $menu_line"
menu_drawn "$window_xid"
keep_shot "$base-menu.png"
click "${words[6]}" "${words[7]}"
expect '^command 1127 ' '^command 1127 page=0 .* bkg=2 '
click "$actual_x" "$actual_y"
told '^command 1114 '
keep_shot "$base-view.png"

# File > Save, answered "save as" and a new name: the file decodes with the photo's size and
# becomes the photo's file.
save_from_file_menu() {
  click "$menu_x" "$menu_y"
  told '^menu open'
  local words=($reply)
  [ "${#words[@]}" -ge 12 ] || die "the file menu holds too few items: $reply"
  menu_drawn "$window_xid"
  click "${words[10]}" "${words[11]}"
}
save_from_file_menu
expect '^dialog mode' '^dialog mode save-as$'
expect '^dialog file ' '^dialog file .*/sunset$'
expect '^command 1703 ' '^command 1703 .* file=evening\.png '
expect '^saved ' "^saved $scratch/kept/evening\.png 800x600 modified=no$"
keep_shot "$base-saved.png"

# The rotate button turns the photo.
click "$rotate_x" "$rotate_y"
expect '^command 1006 ' '^command 1006 .* size=600x800 .* undo=yes$'
turned=$(sed -E 's/.* hash=([0-9]+) .*/\1/' <<<"$reply")

# The filter menu by keyboard: Film, its sub-menu, the third look after the film dialog's row.
click "$filter_x" "$filter_y"
told '^menu open'
menu_drawn "$window_xid"
# The menus hold the keyboard: the keys reach the menu and, after Right, its sub-menu in order.
xdotool key Down Right Down Down Down Return
told '^command 1034 '
filtered=$(sed -E 's/.* hash=([0-9]+) .*/\1/' <<<"$reply")
[ "$filtered" != "$turned" ] || fail "the filter left the photo as it was: $reply"
[[ "$reply" =~ size=600x800 ]] || fail "the filter changed the size: $reply"
keep_shot "$base-filter.png"

# Ctrl+Z takes the filter back, not the turn.
xdotool key ctrl+z
told '^key 90 '
[[ "$reply" =~ hash=$turned ]] || fail "undo did not give back the turned photo: $reply"

# File > Save over the photo's file; the file before it goes to "Originals".
save_from_file_menu
expect '^dialog mode' '^dialog mode save$'
expect '^command 1703 ' '^command 1703 .* file=evening\.png '
expect '^saved ' "^saved $scratch/kept/evening\.png 600x800 modified=no$"
[ -s "$scratch/kept/Originals/evening.png" ] || fail "no backup of the saved-over file in Originals"
keep_shot "$base-turned.png"

# Undo all goes back to the photo as it was opened, past the save.
click "$undo_all_x" "$undo_all_y"
expect '^command 1030 ' "^command 1030 .* size=800x600 hash=$loaded undo=no$"

if [ "$failures" -ne 0 ]; then
  sed 's/^/editor_tab_demo: /' "$scratch/stdout"
  exit 1
fi
echo "editor_tab_input: the dropped photo opens, the tool tabs switch the groups, zoom and background follow the clicks, save as writes the photo, a turn survives the undone filter and is saved over the file with a backup, undo all gives back the opened photo"
