#!/usr/bin/env bash
# Runs a command on an X display of its own, a new Xvfb that picks a free display number itself, so that
# tests that read the screen or start a window manager can run side by side without seeing each other.
# Usage: OnOwnDisplay.sh COMMAND [ARGUMENTS...]
set -euo pipefail
folder=$(mktemp -d)
server=""
end_server() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap end_server EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/server.log" &
server=$!
number=""
read -r -t 30 number <"$folder/display" || true
if [ -z "$number" ]; then
  echo "Xvfb did not start:" >&2
  cat "$folder/server.log" >&2
  exit 1
fi
# Said ready, it must also answer (-noreset: the check's leaving does not reset it); if it ended or never
# answers, its own words say why.
server_failed() {
  echo "Xvfb on :$number $1:" >&2
  cat "$folder/server.log" >&2
  exit 1
}
command -v xdotool >/dev/null || { echo "OnOwnDisplay.sh needs xdotool" >&2; exit 1; }
until DISPLAY=:$number xdotool getdisplaygeometry >/dev/null 2>&1; do
  kill -0 "$server" 2>/dev/null || server_failed "ended"
  [ "$SECONDS" -lt 60 ] || server_failed "did not answer"
  sleep 0.1
done
status=0
DISPLAY=:$number "$@" || status=$?
if [ "$status" != 0 ] && ! kill -0 "$server" 2>/dev/null; then server_failed "ended"; fi
exit "$status"
