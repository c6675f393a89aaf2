#!/usr/bin/env bash
# The Exif information panel on a real X server: the test window writes a photo with camera data
# and the panel must come up with one row per summary line of it.
#
#   exif_panel_show.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps a picture of the panel.
set -uo pipefail

demo=${1:?usage: exif_panel_show.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../support/own_x_server.sh" 1280x800 "$0" "$@"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/exif_panel-XXXXXX")
demo_pid=
finish() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid"; wait "$demo_pid"; fi
  rm -rf "$scratch"
}
trap finish EXIT

"$demo" --english "$scratch" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
# Waits (at most a minute, only so that a hung window cannot hang the test) for its ready line.
for ((i = 0; i < 600; i++)); do
  reply=$(grep -m1 -E '^ready [0-9]+ [0-9]+$' "$scratch/stdout" 2>/dev/null) && break
  if ! kill -0 "$demo_pid" 2>/dev/null; then
    echo "exif_panel_show: the window ended before it was ready"
    sed 's/^/exif_panel_demo: /' "$scratch/stderr"
    exit 1
  fi
  sleep 0.1
done
[ -n "${reply:-}" ] || { echo "exif_panel_show: the window never became ready"; exit 1; }
rows=${reply##* }
# Make, model, date, artist, copyright, size, orientation, flash, focal length, exposure,
# aperture, ISO, bias, white balance, metering, program, resolution and comment.
if [ "$rows" != 18 ]; then
  echo "exif_panel_show: FAILED: the panel shows $rows rows, not 18"
  exit 1
fi
if [ -n "$keep" ] && command -v xwd >/dev/null; then
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$keep"
fi
echo "exif_panel_show: the panel shows the photo's 18 summary rows"
