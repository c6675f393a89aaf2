#!/usr/bin/env bash
# The real Lumidrafts program as a new user meets it, under openbox on the X server, with its
# configuration and pictures folders in a scratch folder:
#   1. the first start copies the factory files, shows the nine tabs with their pictures on the
#      home page, and closing it as a window manager does (WM_DELETE_WINDOW) writes the settings;
#   1b. Help where no web browser is known says so in a box titled with the program's name;
#   2. the viewer tab shows the thumbnails of "viewer.path", a slide show started there closes
#      with Escape;
#   3. a photo named on the command line opens in the editor tab, whose rotate button and save
#      leave it turned on disk, its original kept in "Originals" when the backup setting is on
#      and not when it is off;
#   4. started three times in a row, the main window comes up in one place.
# Tabs are clicked and keys typed through xdotool after windowfocus.
#
#   lumidrafts_program.sh PROGRAM [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the home page
# (SCREENSHOT), the Help message (-nobrowser), the viewer (-viewer), the slide show (-show) and the
# turned photo (-editor).
set -uo pipefail

program=${1:?usage: lumidrafts_program.sh PROGRAM [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=lumidrafts_program
demo_name=Lumidrafts
here=$(cd "$(dirname "$0")" && pwd)
. "$here/browser/x_input.sh"
screen_tool() { python3 "$here/program_screen.py" "$@"; }
base=${keep%.png}
keep_as() { [ -z "$keep" ] || pnmtopng "$scratch/shot.ppm" >"$1" 2>/dev/null; }

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
unset LUMIDRAFTS_DATA_DIR LUMIDRAFTS_PROGRAM_DATA_DIR
pictures=$scratch/pictures
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$pictures"
echo "XDG_PICTURES_DIR=\"$pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
data=$XDG_CONFIG_HOME/Lumidrafts
config=$data/lumidrafts.cfg

# Starts the program and waits for its window: $window, its client area at $wx, $wy.
start() {
  GDK_GL=disable NO_AT_BRIDGE=1 "$program" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
  demo_pid=$!
  windows_shown 1 || die "the main window never showed"
  window=$(xdotool search --onlyvisible --pid "$demo_pid" | head -n 1)
  geometry
  xdotool windowfocus --sync "$window"
}
# Closes the window as a window manager does and waits for the program to end by itself.
close_and_wait() {
  screen_tool close "$window" || die "could not send WM_DELETE_WINDOW"
  for _ in $(seq 1 300); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$demo_pid" 2>/dev/null && die "the program did not end after WM_DELETE_WINDOW"
  wait "$demo_pid"
  local rc=$?
  demo_pid=
  [ "$rc" -eq 0 ] || fail "the program ended with $rc"
}
# The centres of the nine tabs in $tab_at[0..8], from the screen, once the strip shows them.
nine_tabs() {
  read -r -a tab_at <<<"$(screen_tool tabs "$scratch/shot.ppm" $((wx + 1)) $((wy + 3)) $((ww - 2)))"
  [ "${#tab_at[@]}" -eq 9 ]
}
find_tabs() { until_shown nine_tabs || die "the strip shows ${#tab_at[@]} tabs, not 9: ${tab_at[*]}"; }
click_tab() { xdotool mousemove "${tab_at[$1]%,*}" "${tab_at[$1]#*,}" click 1; }
# The photo colours in the window are the given ones.
window_colours() { [ "$(screen_tool colours "$scratch/shot.ppm" "$wx" "$wy" $((wx + ww)) $((wy + wh)))" = "$1" ]; }
set_setting() {
  if grep -q "^$1 = " "$config"; then sed -i "s|^$1 = .*|$1 = $2|" "$config"; else echo "$1 = $2" >>"$config"; fi
}

start_window_manager

# 1. The first run.
start
for f in batchset1.cfg favorite.lst intro.jpg phoobj.cfg lumidrafts.cfg framefavorite.lst batch/web-large.cfg \
         brightness/vivid.brightness curve/soft-contrast.curves; do
  [ -f "$data/$f" ] || fail "the first run did not copy $f"
done
grep -q '^language.lang' "$config" && fail "the factory settings already held every setting"
find_tabs
# Every tab shows its picture: the strip holds the pictures' own colours.
pictures_in_strip=$(screen_tool strip "$scratch/shot.ppm" $((wx + 1)) $((wy + 3)) "${tab_at[8]%,*}")
[ "$pictures_in_strip" = "9" ] || fail "the strip shows $pictures_in_strip tab pictures, not 9"
keep_as "$keep"
close_and_wait
grep -q '^language.lang' "$config" || fail "the exit did not write the settings"
grep -q '^win.width = [1-9]' "$config" || fail "the exit did not write the window's size"

# 1b. Help where the desktop knows no web browser (no handlers in its data folders): a message
# box, titled with the program's name, says so instead of nothing happening.
XDG_DATA_DIRS=$scratch/no-handlers start
find_tabs
click_tab 8
windows_shown 2 || fail "Help without a browser showed no message"
box=$(other_window "$window")
if [ -n "$box" ]; then
  [ "$(xdotool getwindowname "$box")" = "Lumidrafts" ] ||
    fail "the message box is titled '$(xdotool getwindowname "$box")', not Lumidrafts"
  settled
  grab
  keep_as "$base-nobrowser.png"
  xdotool windowfocus --sync "$box" key Return
  windows_shown 1 || fail "the message box did not close"
fi
close_and_wait

# 2. The viewer tab over a folder of photos, and a slide show.
photos=$pictures/trip
screen_tool photos "$photos"
set_setting viewer.path "$photos"
set_setting win.maximized off
start
find_tabs
click_tab 1
until_shown window_colours "blue green red" || fail "the viewer does not show the three thumbnails"
keep_as "$base-viewer.png"
# A click on the red thumbnail, then Ctrl+Enter starts the slide show over the whole screen.
thumb=$(screen_tool first "$scratch/shot.ppm" "$wx" "$wy" $((wx + ww)) $((wy + wh)) red) ||
  fail "no red thumbnail to click"
if [ -n "${thumb:-}" ]; then
  xdotool mousemove $((${thumb% *} + 4)) $((${thumb#* } + 4)) click 1
  xdotool key ctrl+Return
  windows_shown 2 || fail "Ctrl+Enter started no slide show"
  # The show covers the screen with the photo chosen.
  all_red() { [ "$(screen_tool colours "$scratch/shot.ppm" 0 0 1280 700)" = "red" ]; }
  until_shown all_red || fail "the slide show does not show the red photo"
  keep_as "$base-show.png"
  xdotool key Escape
  windows_shown 1 || fail "Escape did not close the slide show"
fi
close_and_wait
# The folder is kept as its display path, from the places down.
grep -q '^viewer.path = .*pictures.trip' "$config" || fail "the viewer's folder was not kept: $(grep '^viewer.path' "$config")"

# 3. A photo from the command line, turned and saved, with a backup only when the setting asks.
rotate_button() { at=$(screen_tool find "$scratch/shot.ppm" "$here/../../lumidrafts/resources/bitmap/141.bmp"); }
turn_and_save() {
  local photo=$pictures/edit/$1.jpg i
  screen_tool halves 96 64 | pnmtojpeg >"$photo" || die "could not make the photo"
  set_setting save.backupOn "$2"
  start "$photo"
  until_shown rotate_button || die "no rotate button on the editor tab"
  [ -n "$keep" ] && [ "$2" = on ] && keep_as "$base-opened.png"
  xdotool mousemove ${at% *} ${at#* } click 1
  xdotool windowfocus --sync "$window" key ctrl+s
  windows_shown 2 || die "the save did not ask how to save"
  dialog=$(xdotool search --onlyvisible --pid "$demo_pid" | grep -v "^$window\$" | head -n 1)
  geometry "$dialog"
  # The dialog's first button, "Save" over the file, at its top left.
  xdotool mousemove $((wx + 85)) $((wy + 46)) click 1
  windows_shown 1 || fail "the save dialog did not close"
  geometry
  for i in $(seq 1 100); do [ "$(screen_tool size "$photo")" = "64x96" ] && break; sleep 0.1; done
  [ "$(screen_tool size "$photo")" = "64x96" ] || fail "$1.jpg on disk is $(screen_tool size "$photo"), not turned"
  [ "$2" = on ] && { grab; keep_as "$base-editor.png"; }
  close_and_wait
}
mkdir -p "$pictures/edit"
turn_and_save photo on
[ "$(screen_tool size "$pictures/edit/Originals/photo.jpg" 2>/dev/null)" = "96x64" ] ||
  fail "no backup of the original in Originals"
turn_and_save second off
[ -e "$pictures/edit/Originals/second.jpg" ] && fail "a backup was kept with the setting off"

# 4. The window comes back where it was left: three starts, one place (the stored corner is the
# one the restore places, under a manager that adds a frame).
set_setting win.maximized off
set_setting win.x 120
set_setting win.y 90
places=()
for run in 1 2 3; do
  start
  find_tabs
  geometry
  places+=("$wx,$wy")
  [ "$run" -eq 1 ] && keep_as "$base-placed.png"
  close_and_wait
done
[ "${places[0]}" = "${places[1]}" ] && [ "${places[1]}" = "${places[2]}" ] ||
  fail "the main window moved between starts: ${places[*]}"

[ "$failures" -eq 0 ] || exit 1
echo "$me: passed"
