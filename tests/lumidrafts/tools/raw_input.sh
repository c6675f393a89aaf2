#!/usr/bin/env bash
# Real X input into the RAW converter's test window (xdotool): six generated DNGs, listed as the
# home page hands dropped files over; the first, clicked in the list, is previewed with the
# Preview button; Convert, confirmed in its question, writes a JPEG beside each while the progress
# window shows, and the result box tells the count. The window tells
# the worker's state changes on its standard output.
#
#   raw_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the preview
# (SCREENSHOT), of the progress window (-progress) and of the result box over the window (-result).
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

mkdir -p "$scratch/raw" "$scratch/data" "$scratch/cache"
"$demo" --make-dng "$scratch/raw" || die "could not make the DNG"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" "$scratch/raw/shot.dng" "$scratch/raw"/more*.dng >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

expect '^ready ' '^ready [0-9]+ .* files=6$'
read -r _ window_xid convert_x convert_y preview_x preview_y list_x list_y _ <<<"$reply"
expect '^state ' '^state idle converted=0 previewed= picture=0x0$'
drawn "$window_xid"

# Preview: the worker decodes the selected file (the first, clicked) and the preview shows it.
click "$list_x" "$list_y"
click "$preview_x" "$preview_y"
told '^state previewing'
expect '^state idle' '^state idle converted=0 previewed=shot.dng picture=3000x2000$'
keep_shot "$keep"
[ -e "$scratch/raw/shot.jpg" ] && fail "the preview wrote a file"

# Convert: the question first (Yes has the focus), then the worker, then the result box.
click "$convert_x" "$convert_y"
focus_leaves "$window_xid"
xdotool key Return
told '^state converting'
# Large enough that the progress window shows while the worker decodes.
if [ -n "$keep" ]; then
  until progress=$(other_window "$window_xid") && [ -n "$progress" ]; do
    kill -0 "$demo_pid" 2>/dev/null || die "the window ended (waiting for the progress window)"
    sleep 0.1
  done
  drawn "$progress"
fi
keep_shot "$base-progress.png"
expect '^state idle' '^state idle converted=6 previewed=more5.dng picture=3000x2000$'
focus_leaves "$window_xid"
keep_shot "$base-result.png"
xdotool key Return
for name in shot more1 more2 more3 more4 more5; do
  [ -s "$scratch/raw/$name.jpg" ] || fail "no $name.jpg beside its DNG"
done
focused "$window_xid"
kill -0 "$demo_pid" 2>/dev/null || die "the window ended after the conversion"

if [ "$failures" -ne 0 ]; then
  sed 's/^/raw_demo: /' "$scratch/stdout"
  exit 1
fi
echo "raw_input: a DNG is previewed, and Convert writes a JPEG beside each of the six"
