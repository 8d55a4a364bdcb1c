#!/usr/bin/env bash
# Starts a program of build/bin under Xvfb with a window manager, presses the
# given keys (xdotool key names, one argument per step) and saves a picture
# of the screen.
#   scripts/screenshot.sh out.png quizdesk alt+e
set -euo pipefail
out=$(realpath -m "$1"); program=$2; shift 2
cd "$(dirname "$0")/../build/bin"
export DISPLAY=${SCREENSHOT_DISPLAY:-:97}
if ! xdpyinfo >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  sleep 0.5
fi
"./$program" >/dev/null 2>&1 &
pid=$!
sleep 2
for step in "$@"; do
  case "$step" in
    type:*) xdotool type --delay 50 "${step#type:}" ;;
    sleep:*) sleep "${step#sleep:}" ;;
    *) xdotool key --delay 80 "$step" ;;
  esac
  sleep 0.6
done
import -window root "$out"
kill "$pid" 2>/dev/null || true
