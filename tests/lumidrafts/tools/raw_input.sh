#!/usr/bin/env bash
# Real X input into the RAW converter's test window (xdotool): a generated DNG, listed as the
# home page hands dropped files over, is previewed with the Preview button; Convert, confirmed in
# its question, writes shot.jpg beside it, and the result box tells the count. The window tells
# the worker's state changes on its standard output.
#
#   raw_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the preview
# (SCREENSHOT) and of the result box over the window (-result).
set -uo pipefail

demo=${1:?usage: raw_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=raw_input
demo_name=raw_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"
# Waits until another window than the given one has the focus (a message box came up).
focus_leaves() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(xdotool getactivewindow 2>/dev/null)" != "$1" ] && return 0
    sleep 0.1
  done
  die "no window took the focus from $1"
}

mkdir -p "$scratch/raw" "$scratch/data" "$scratch/cache"
"$demo" --make-dng "$scratch/raw" || die "could not make the DNG"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" "$scratch/raw/shot.dng" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^ready ' '^ready [0-9]+ .* files=1$'
read -r _ window_xid convert_x convert_y preview_x preview_y _ <<<"$reply"
expect '^state ' '^state idle converted=0 previewed= picture=0x0$'
sleep 0.5

# Preview: the worker decodes the selected file and the preview shows it.
click "$preview_x" "$preview_y"
told '^state previewing'
expect '^state idle' '^state idle converted=0 previewed=shot.dng picture=600x400$'
sleep 0.5
keep_shot "$keep"
[ -e "$scratch/raw/shot.jpg" ] && fail "the preview wrote a file"

# Convert: the question first (Yes has the focus), then the worker, then the result box.
click "$convert_x" "$convert_y"
focus_leaves "$window_xid"
xdotool key Return
told '^state converting'
expect '^state idle' '^state idle converted=1 previewed=shot.dng picture=600x400$'
focus_leaves "$window_xid"
sleep 0.5
keep_shot "$base-result.png"
xdotool key Return
[ -s "$scratch/raw/shot.jpg" ] || fail "no shot.jpg beside the DNG"
sleep 0.3
kill -0 "$demo_pid" 2>/dev/null || die "the window ended after the conversion"

if [ "$failures" -ne 0 ]; then
  sed 's/^/raw_demo: /' "$scratch/stdout"
  exit 1
fi
echo "raw_input: the DNG is previewed and converted into shot.jpg beside it"
