#!/usr/bin/env bash
# Real X input into the home page's test window (xdotool): a click on each tab of the launcher
# selects that tab on the recording main window; clicks on the splitter, rename and raw
# converter items open their tool windows. The window tells each tab selected and each action
# it heard on its standard output.
#
#   intro_input.sh DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the home
# page (SCREENSHOT), of the splitter window opened over it (-splitter) and of the raw
# converter (-raw).
set -uo pipefail

demo=${1:?usage: intro_input.sh DEMO [SCREENSHOT]}
keep=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=intro_input
demo_name=intro_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

mkdir -p "$scratch/data" "$scratch/cache"
"$demo" --make-photo "$scratch/data/intro.jpg" || die "could not make the home photo"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$demo" >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!

told '^ready '
declare -A at_x at_y
words=($reply)
for ((i = 2; i + 2 < ${#words[@]}; i += 3)); do
  at_x[${words[i]}]=${words[i + 1]}
  at_y[${words[i]}]=${words[i + 2]}
done
[ "${#at_x[@]}" -eq 13 ] || die "the launcher has ${#at_x[@]} items, not 13: $reply"
drawn "${words[1]}"
keep_shot "$keep"

for tab in viewer single batch page join anigif print; do
  click "${at_x[$tab]}" "${at_y[$tab]}"
  expect '^tab ' "^tab $tab\$"
  expect '^action ' "^action $tab current=$tab\$"
done

click "${at_x[splitter]}" "${at_y[splitter]}"
expect '^action ' '^action splitter current=print$'
windows_shown 2 || fail "the splitter window did not open"
keep_shot "$base-splitter.png"
# The home page back on top, over the splitter, for the next item (the manager raises the window
# it makes active).
xdotool windowactivate --sync "${words[1]}" >/dev/null 2>&1 || xdotool windowraise "${words[1]}"
focused "${words[1]}"
click "${at_x[rename]}" "${at_y[rename]}"
expect '^action ' '^action rename current=print$'
windows_shown 3 || fail "the rename window did not open"
xdotool windowactivate --sync "${words[1]}" >/dev/null 2>&1 || xdotool windowraise "${words[1]}"
focused "${words[1]}"
click "${at_x[raw]}" "${at_y[raw]}"
expect '^action ' '^action raw current=print$'
windows_shown 4 || fail "the raw converter window did not open"
keep_shot "$base-raw.png"

if [ "$failures" -ne 0 ]; then
  sed 's/^/intro_demo: /' "$scratch/stdout"
  exit 1
fi
echo "intro_input: each launcher tab selects its tab; the splitter, rename and raw items open their windows"
