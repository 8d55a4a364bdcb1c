#!/usr/bin/env bash
# Exit answered Yes ends the real program, also while the test information
# screen, the instructions dialog or a help page is still open. The program
# runs on an X server of its own under a window manager and is driven by keys.
#   exit_ends_the_program.sh <program> <database>
set -euo pipefail
program=$1
database=$2

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program beside its database, so that it works in that folder.
cp "$program" "$database" "$work/"
name=$(basename "$program")

# Xvfb picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

# Waits (up to 15 s) for a visible window whose title matches.
wait_for() { timeout 15 xdotool search --sync --onlyvisible --name "$1" >/dev/null; }
keys() { for key in "$@"; do xdotool key --delay 100 "$key"; sleep 0.3; done; }
main_window() { xdotool search --onlyvisible --name '^Quillmark$' | head -n1; }

# Opens the window `state` names over the main window, then Exit, Yes.
run_case() {
  local state=$1
  (cd "$work" && exec dbus-run-session -- "./$name" >/dev/null 2>&1) &
  local pid=$!
  pids+=("$pid")
  wait_for '^Quillmark$'
  sleep 0.5
  case "$state" in
    splash | dialog)
      keys alt+e Return
      wait_for '^Type_Name$'
      keys Return
      sleep 1
      [ "$state" = dialog ] && { keys Return; wait_for '^Please Note\.\.\.$'; }
      ;;
    help)
      keys alt+h n
      wait_for '^Navigation$'
      ;;
  esac
  sleep 0.5
  local shown
  shown=$(xdotool search --onlyvisible --classname "$name" | wc -l)
  if [ "$shown" -lt 2 ]; then
    echo "FAIL: the $state window did not open over the main window"
    exit 1
  fi
  xdotool windowactivate --sync "$(main_window)" 2>/dev/null
  keys alt+e e
  sleep 1
  keys Return # Yes, the default answer of "Do you really want to Quit?"
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: Exit answered Yes left the program running with the $state window open"
    exit 1
  fi
  wait "$pid" || { echo "FAIL: the program ended with status $? ($state)"; exit 1; }
  echo "PASS: Exit answered Yes ended the program with the $state window open"
}

run_case splash
run_case dialog
run_case help
