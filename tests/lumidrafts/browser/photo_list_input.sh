#!/usr/bin/env bash
# Real X input into the folder panel's test window (xdotool): the panel lists its start folder, a
# click on a thumbnail selects it, Ctrl+Return shows the slide show until Escape, a click on the
# selected photo's name opens its properties, and a rename there onto the name of another photo is
# refused with a message while both files stay as they were; a rename to a free name then takes. The panel collapses to its strip and comes back.
# Then the add-photos picker on the same folder gives the photo clicked in it.
#
#   photo_list_input.sh DEMO BROWSER_DEMO [SCREENSHOT]
#
# BROWSER_DEMO makes the photos. Without a display it runs itself under its own Xvfb. SCREENSHOT
# keeps pictures of the selection (SCREENSHOT), the slide show (-slides), the properties
# (-properties), the refusal (-refused), the collapsed panel (-collapsed) and the picker (-picker).
set -uo pipefail

demo=${1:?usage: photo_list_input.sh DEMO BROWSER_DEMO [SCREENSHOT]}
maker=${2:?usage: photo_list_input.sh DEMO BROWSER_DEMO [SCREENSHOT]}
keep=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../support/own_x_server.sh" 1280x800 "$0" "$@"
fi
me=photo_list_input
demo_name=photo_list_demo
. "$(dirname "$0")/x_input.sh"

export LUMIDRAFTS_DATA_DIR="$scratch/data"
mkdir -p "$LUMIDRAFTS_DATA_DIR"
"$maker" --make-photos "$scratch/photos" || die "could not make the photos"
beach=$scratch/photos/beach
sum() { md5sum <"$1" 2>/dev/null; }
first=$(sum "$beach/shore1.jpg")
second=$(sum "$beach/shore2.jpg")

start_window_manager
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^listed '
[ "$reply" = "listed $beach 40" ] || fail "the panel started with '$reply'"
told '^cells '
read -r _ x0 y0 cx cy dx <<<"$reply"
[ -n "$dx" ] && [ "$cy" -gt "$y0" ] 2>/dev/null || die "the window tells '$reply'"
told '^ready '
read -r _ window <<<"$reply"
windows_shown 1 || die "the window is not on the screen"
# The panel's top-level window (the ready line tells the panel's own).
top=$(xdotool search --onlyvisible --pid "$demo_pid")
drawn "$window"
geometry "$window"
window_box="$wx $wy $ww $wh"

# A click on the second thumbnail selects it.
before=$(region_sum $window_box)
xdotool mousemove --window "$window" $((x0 + dx)) "$y0" click 1
told '^selchange ' && [ "$reply" = "selchange 40 sel=1" ] || fail "a click on a thumbnail told '$reply'"
if [ -n "$keep" ]; then
  region_changed "$before" $window_box || fail "the selection was not drawn"
  shot "$keep"
fi

# Ctrl+Return, the panel's slide-show key, covers the screen with the slide show of the folder;
# Escape ends it and the panel is shown alone again.
xdotool key ctrl+Return
windows_shown 2 || fail "no slide show after Ctrl+Return"
# Escape goes to the slide show once it is drawn and has the focus.
shown_other "$top"
focused "$other" || fail "the slide show never had the focus"
[ -n "$keep" ] && shot "${keep%.png}-slides.png"
xdotool key Escape
windows_shown 1 || fail "the slide show stayed after Escape"

# A click on its name opens the properties; the name is selected in the edit box.
xdotool mousemove --window "$window" $((cx + dx)) "$cy" click 1
windows_shown 2 || die "no properties dialog after a click on the selected photo's name"
dialog=$(xdotool search --onlyvisible --name '^Rename$' | head -n1)
[ -n "$dialog" ] || fail "the properties dialog is not titled Rename"
# The name is typed into the dialog once it is drawn and has the focus.
shown_other "$top"
focused "$other" || fail "the properties dialog never had the focus"
[ -n "$keep" ] && shot "${keep%.png}-properties.png"

# Renaming shore2 to shore1, a name that is taken: a message, and both photos stay as they were.
xdotool type --delay 40 "shore1"
xdotool key Return
# The message comes over the dialog, which closes once it is read.
windows_shown 3 || fail "no message after renaming onto an existing name"
# Return answers the message once it is drawn and has the focus.
shown_other "$top" "$other"
focused "$other" || fail "the message never had the focus"
[ -n "$keep" ] && shot "${keep%.png}-refused.png"
xdotool key Return
windows_shown 1 || fail "the message and the properties did not close"
[ "$(sum "$beach/shore1.jpg")" = "$first" ] || fail "shore1.jpg changed"
[ "$(sum "$beach/shore2.jpg")" = "$second" ] || fail "shore2.jpg changed"

# A free name takes: the photo is renamed on disk.
xdotool mousemove --window "$window" $((cx + dx)) "$cy" click 1
windows_shown 2 || die "no properties dialog the second time"
shown_other "$top"
focused "$other" || fail "the properties dialog never had the focus the second time"
xdotool type --delay 40 "sunset"
xdotool key Return
windows_shown 1 || fail "the properties dialog did not close after a rename"
[ "$(sum "$beach/sunset.jpg")" = "$second" ] || fail "shore2.jpg was not renamed to sunset.jpg"
[ ! -e "$beach/shore2.jpg" ] || fail "shore2.jpg is still there after the rename"

# The narrow button at the right edge collapses the panel to its strip; the one in the strip
# brings it back.
before=$(region_sum $window_box)
xdotool mousemove --window "$window" 325 320 click 1
told '^shrink' || fail "the shrink button told nothing"
# The strip's button is clicked once the collapsed panel is drawn.
region_changed "$before" $window_box || fail "the collapsed panel was not drawn"
[ -n "$keep" ] && shot "${keep%.png}-collapsed.png"
xdotool mousemove --window "$window" 5 320 click 1
told '^expand' || fail "the expand button told nothing"

# The add-photos picker on the same folder: a click on a thumbnail and OK give that photo.
kill "$demo_pid" && wait "$demo_pid"
seen=0
GDK_GL=disable NO_AT_BRIDGE=1 "$demo" --picker "$scratch/photos" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
told '^picker '
read -r _ px py pdx okx oky <<<"$reply"
windows_shown 1 || die "the picker is not on the screen"
picker=$(xdotool search --onlyvisible --name '^Photo$' | head -n1)
[ -n "$picker" ] || die "no window titled Photo"
drawn "$picker"
geometry "$picker"
picker_box="$wx $wy $ww $wh"
before=$(region_sum $picker_box)
xdotool mousemove --window "$picker" $((px + 2 * pdx)) "$py" click 1
if [ -n "$keep" ]; then
  region_changed "$before" $picker_box || fail "the picker did not draw the photo chosen"
  shot "${keep%.png}-picker.png"
fi
xdotool mousemove --window "$picker" "$okx" "$oky" click 1
told '^picked '
# The third photo now that shore2 is sunset, which sorts last.
[ "$reply" = "picked 1 $beach/shore4.jpg result=1" ] || fail "the picker gave '$reply'"

if [ "$failures" -ne 0 ]; then
  [ -s "$scratch/stderr" ] && sed 's/^/photo_list_demo: /' "$scratch/stderr"
  exit 1
fi
echo "photo_list_input: all passed"
