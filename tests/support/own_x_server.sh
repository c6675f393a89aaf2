#!/usr/bin/env bash
# Runs a command on an X server of its own, ended with it; the command's status is the script's.
# The server (Xvfb) picks a free display number itself (-displayfd): servers started at the same
# time never share one, which xvfb-run -a's look at the lock files does not promise (a server
# started with -displayfd writes none), and a client of the one then fails its authorization at
# the other. -noreset: by default the server resets when its last client leaves and refuses the
# connections that come meanwhile.
#
#   own_x_server.sh WIDTHxHEIGHT COMMAND [ARG...]
set -u
size=${1:?usage: own_x_server.sh WIDTHxHEIGHT COMMAND [ARG...]}
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/own_x_server-XXXXXX")
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$folder/display" >"$folder/log" 2>&1 &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap stop EXIT
# The server writes the number and a newline once it takes connections (at most a minute, only so
# that a server that hangs cannot hang the test).
for ((i = 0; i < 600; i++)); do
  [ "$(wc -l <"$folder/display")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
number=$(head -n 1 "$folder/display")
if [ -z "$number" ]; then
  echo "own_x_server: Xvfb did not start (scripts/install-deps):" >&2
  cat "$folder/log" >&2
  exit 1
fi
DISPLAY=:$number "$@"
