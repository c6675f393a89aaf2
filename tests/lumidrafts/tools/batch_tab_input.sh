#!/usr/bin/env bash
# Real X input into the batch tab's test window (xdotool): five photos added with its Add dialog,
# the size
# preset menu chooses "reduce the longer side" to a size and the frame combo box a frame, and the
# preview follows; Convert All, confirmed in the output dialog, writes the five photos into the
# "output" folder beside them while the progress window shows; a second run, told to overwrite,
# is stopped by Escape in the progress window. The window tells what it heard on its standard
# output.
#
#   batch_tab_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the tab after
# the choices (SCREENSHOT), of the progress window of the first run (-progress), of the overwrite
# question (-overwrite) and of the tab after the stopped run (-stopped).
set -uo pipefail

demo=${1:?usage: batch_tab_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=batch_tab_input
demo_name=batch_tab_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"
# The progress window, found by its title: progress_shown waits for it and sets $progress_xid,
# progress_gone waits until the run closed it.
progress_shown() {
  local i
  for ((i = 0; i < 600; i++)); do
    progress_xid=$(xdotool search --onlyvisible --name '^Processing' 2>/dev/null | head -1)
    [ -n "$progress_xid" ] && return 0
    sleep 0.1
  done
  die "the progress window never showed"
}
progress_gone() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^Processing' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  die "the progress window never went"
}
# The centre of item N (from 0) of the last menu told: sets $x and $y.
menu_item() {
  local words=($menu_line)
  x=${words[2 + 2 * $1]:-}
  y=${words[3 + 2 * $1]:-}
  [ -n "$x" ] && [ -n "$y" ] || die "no item $1 in: $menu_line"
}

"$demo" --make-frames "$scratch/frame" || die "could not make the frames"
mkdir -p "$scratch/data" "$scratch/cache" "$scratch/photos" "$scratch/home"
# Large enough that a run lasts while the script looks at its progress window.
"$demo" --make-photos "$scratch/photos" 4000 3000 || die "could not make the photos"
start_window_manager
HOME="$scratch/home" LUMIDRAFTS_FRAME_DIR="$scratch/frame" LUMIDRAFTS_DATA_DIR="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" "$scratch/photos" \
  >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
read -r _ window_xid add_x add_y preset_x preset_y frame_x frame_y convert_x convert_y <<<"$reply"

# Add: the picker opens in the photos' folder; all its photos are chosen.
click "$add_x" "$add_y"
dialog_shown '^dialog add '
coords 1306
click "$x" "$y"
xdotool key ctrl+a
# The list shows every photo selected before OK is clicked.
settled "$(awk '{print $3}' <<<"$dialog_line")"
keep_shot "$base-add.png"
coords 1
click "$x" "$y"
expect '^photos ' '^photos 5$'
# The first photo is previewed as it is.
expect '^preview ' '^preview 4000 3000$'

# The size preset menu: its first size item sets "reduce the longer side" (mode 7) to that size.
click "$preset_x" "$preset_y"
told '^menu open'
menu_line=$reply
menu_drawn "$window_xid"
menu_item 1
click "$x" "$y"
expect '^recipe ' '^recipe resize=7 long=[0-9]+ frame=$'
long=$(sed -E 's/.*long=([0-9]+).*/\1/' <<<"$reply")
[ "$long" -lt 4000 ] || fail "the preset did not reduce the size: $reply"

# The frame combo box: the first frame after "no frame".
click "$frame_x" "$frame_y"
told '^combo open'
xdotool key Down Return
expect '^recipe ' '^recipe resize=7 long=[0-9]+ frame=.+$'
# The preview follows with the frame round the reduced photo.
told '^preview '
read -r _ preview_w preview_h <<<"$reply"
[ "$preview_w" -ne 4000 ] || fail "the preview kept the photo's size: $reply"
keep_shot "$keep"

# Convert All: the output dialog first, then the progress window while the photos are written.
click "$convert_x" "$convert_y"
dialog_shown '^dialog output '
coords 1
click "$x" "$y"
progress_shown
# The window drawn with the photo in work (it keeps changing, so it never settles).
[ -z "$keep" ] || { first_drawn "$progress_xid" && shot "$base-progress.png"; }
progress_gone
focus_leaves "$window_xid"
# "Conversion Completed".
xdotool key Return
expect '^run ' '^run completed=1 saved=5 skipped=0 failed=0$'
outputs=$(ls "$scratch/photos/output" 2>/dev/null | wc -l)
[ "$outputs" -eq 5 ] || fail "the output folder holds $outputs files, not 5"

# A second run meets the files it wrote: overwrite them all, then Escape in the progress window.
click "$convert_x" "$convert_y"
dialog_shown '^dialog output '
coords 1
click "$x" "$y"
# The question comes at once (the first photo is saved from the preview), maybe before the
# progress window took the focus: that window is found by its title.
dialog_shown '^dialog overwrite '
progress_shown
keep_shot "$base-overwrite.png"
coords 1471
click "$x" "$y"
coords 6
click "$x" "$y"
xdotool windowactivate --sync "$progress_xid" key Escape 2>/dev/null || xdotool key Escape
progress_gone
focus_leaves "$window_xid"
# "Conversion Cancelled".
xdotool key Return
expect '^run ' '^run completed=0 saved=[0-4] skipped=0 failed=0$'
focused "$window_xid"
kill -0 "$demo_pid" 2>/dev/null || die "the window ended after the stopped run"
keep_shot "$base-stopped.png"

if [ "$failures" -ne 0 ]; then
  sed 's/^/batch_tab_demo: /' "$scratch/stdout"
  exit 1
fi
echo "batch_tab_input: the choices reach the preview, Convert All writes the output folder, Escape stops a second run"
