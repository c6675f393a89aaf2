#!/usr/bin/env bash
# Real X input into the editor's save flow (xdotool): the save dialog shows its three modes and
# options; a click on the DPI box's check box shows the box; a click on "Save in Folder" writes the
# photo into the output folder. The second save in the folder asks before that file is replaced;
# Escape (No) leaves it as it was and ends the demo. Then the JPEG quality question: End on its
# slider and OK store 100.
#
#   photo_save_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the save
# dialog (SCREENSHOT), with the DPI box (-dpi), of the question (-replace) and of the JPEG quality
# dialog before (-quality) and after End (-quality100).
set -uo pipefail

demo=${1:?usage: photo_save_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
me=photo_save_input
demo_name=photo_save_demo
. "$(dirname "$0")/x_input.sh"

export LUMIDRAFTS_DATA_DIR="$scratch/data"
mkdir -p "$LUMIDRAFTS_DATA_DIR" "$scratch/photos"
folder=$scratch/photos

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$folder" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

at() {  # the screen point of a control id in the last dialog line
  local id=$1 line=$2
  set -- $line
  shift 3
  while [ $# -ge 3 ]; do
    [ "$1" = "$id" ] && { echo "$2 $3"; return 0; }
    shift 3
  done
  return 1
}
click_at() { xdotool mousemove $1 $2 click 1; }
# The dialog of the line just told ("dialog NAME XID ..."), once drawn: it takes no clicks before.
told_dialog_drawn() {
  told "$1"
  dialog_xid=$(awk '{print $3}' <<<"$reply")
  drawn "$dialog_xid"
}

told_dialog_drawn '^dialog mode '
mode=$reply
[ -n "$keep" ] && shot "$keep"

# The DPI check box shows the DPI box.
click_at $(at 1895 "$mode") || die "no DPI check box in '$mode'"
told_dialog_drawn '^dialog dpi '
[ -n "$keep" ] && shot "${keep%.png}-dpi.png"

# Save in the output folder: written there, the photo stays on its own file.
click_at $(at 1808 "$mode")
told '^saved '
[ "$reply" = "saved 1 $folder/p.jpg" ] || fail "the first save told '$reply'"
[ -s "$folder/out/p.jpg" ] || fail "nothing was written into the output folder"
copy=$(md5sum <"$folder/out/p.jpg")

# Again: the file there is asked about; No keeps it.
told_dialog_drawn '^dialog mode '
mode=$reply
click_at $(at 1808 "$mode")
# The question comes in the dialog's place; Escape goes to it once it has the focus.
shown_other "$dialog_xid"
focused "$other" || fail "the question before replacing the copy never had the focus"
[ -n "$keep" ] && shot "${keep%.png}-replace.png"
xdotool key Escape
told '^saved '
[ "$reply" = "saved 1 $folder/p.jpg" ] || fail "the refused replacement told '$reply'"
[ "$(md5sum <"$folder/out/p.jpg")" = "$copy" ] || fail "the copy was replaced after No"
for _ in $(seq 1 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$demo_pid" 2>/dev/null && fail "the demo did not end after a save without a write"

# The JPEG quality question: End on its slider takes it to 100, OK stores it.
: >"$scratch/stdout"
seen=0
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" --quality "$folder" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
told_dialog_drawn '^dialog jpeg '
jpeg=$reply
[ -n "$keep" ] && shot "${keep%.png}-quality.png"
geometry "$dialog_xid"
dialog_box="$wx $wy $ww $wh"
before=$(region_sum $dialog_box)
click_at $(at 1137 "$jpeg")
xdotool key End
if [ -n "$keep" ]; then
  region_changed "$before" $dialog_box || fail "End did not move the quality slider on the screen"
  shot "${keep%.png}-quality100.png"
fi
click_at $(at 1 "$jpeg")
told '^(quality|cancelled) '
[ "$reply" = "quality 100" ] || fail "the JPEG quality dialog ended with '$reply'"

[ "$failures" -eq 0 ] && echo "$me: passed"
exit $((failures > 0))
