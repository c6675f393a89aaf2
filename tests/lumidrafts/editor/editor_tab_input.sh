#!/usr/bin/env bash
# Real X input into the editor tab's test window (xdotool): the photo given to the page's
# OnDropFiles is on the canvas; clicks on the tool tab strip switch the tool groups, the zoom
# buttons change the zoom, and the background menu changes the canvas background; the save button
# saves the photo under a new name (its dialogs answered by the window's dialog test hook). The
# window tells its state after each event on its standard output.
#
#   editor_tab_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the home
# group with the photo (SCREENSHOT), then the object (-object), crop (-crop) and tools (-tools)
# groups, the background menu (-menu), the actual size with the new background (-view) and the
# saved photo (-saved).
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

expect '^opened ' '^opened page=0 zoom=[0-9]+% bkg=0 file=sunset\.png sepia=shown box=hidden crop=hidden pan=hidden$'
told '^ready '
read -r _ _ home_x home_y object_x object_y crop_x crop_y tools_x tools_y actual_x actual_y fit_x fit_y \
  in_x in_y bkg_x bkg_y save_x save_y <<<"$reply"
sleep 0.5
keep_shot "$keep"

click "$object_x" "$object_y"
expect '^tab ' '^tab page=1 .* sepia=hidden box=shown crop=hidden pan=hidden$'
sleep 0.3
keep_shot "$base-object.png"
click "$crop_x" "$crop_y"
expect '^tab ' '^tab page=2 .* sepia=hidden box=hidden crop=shown pan=hidden$'
sleep 0.3
keep_shot "$base-crop.png"
click "$tools_x" "$tools_y"
expect '^tab ' '^tab page=3 .* sepia=hidden box=hidden crop=hidden pan=shown$'
sleep 0.3
keep_shot "$base-tools.png"
click "$home_x" "$home_y"
expect '^tab ' '^tab page=0 .* sepia=shown box=hidden crop=hidden pan=hidden$'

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
sleep 0.3
keep_shot "$base-menu.png"
click "${words[6]}" "${words[7]}"
expect '^command 1127 ' '^command 1127 page=0 .* bkg=2 '
click "$actual_x" "$actual_y"
told '^command 1114 '
sleep 0.3
keep_shot "$base-view.png"

# Save as: the mode dialog and the file dialog are answered by the hook; the file decodes with the
# photo's size and becomes the photo's file.
click "$save_x" "$save_y"
expect '^dialog mode' '^dialog mode$'
expect '^dialog file ' '^dialog file .*/sunset$'
expect '^command 1313 ' '^command 1313 .* file=evening\.png '
expect '^saved ' "^saved $scratch/kept/evening\.png 800x600 modified=no$"
[ -s "$scratch/kept/evening.png" ] || fail "no file was written"
sleep 0.3
keep_shot "$base-saved.png"

if [ "$failures" -ne 0 ]; then
  sed 's/^/editor_tab_demo: /' "$scratch/stdout"
  exit 1
fi
echo "editor_tab_input: the dropped photo opens, the tool tabs switch the groups, zoom and background follow the clicks, save as writes the photo"
