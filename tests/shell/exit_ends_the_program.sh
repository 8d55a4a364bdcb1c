#!/usr/bin/env bash
# Exit answered Yes ends the real program, also while the test information
# screen, the instructions dialog or a help page is still open. The program
# runs on an X server of its own under a window manager and is driven by keys.
# Every step waits for what it needs on the screen, never for a fixed time
# alone, so that a busy machine only makes it slower.
#   exit_ends_the_program.sh <program> <database>
set -Eeuo pipefail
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
trap 'echo "FAIL: step at line $LINENO did not succeed"' ERR

# A copy of the program beside its database, so that it works in that folder.
cp "$program" "$database" "$work/"
name=$(basename "$program")


. "$(dirname "$0")/../support/x_session.sh"
start_x_server "$work" 1280x800 || { echo "FAIL: the X server did not start"; exit 1; }
start_window_manager || { echo "FAIL: the window manager did not start"; exit 1; }

keys() { xdotool key --delay 100 "$@"; }
shown_windows() { xdotool search --onlyvisible --classname "$name" 2>/dev/null | wc -l; }
more_than() { [ "$(shown_windows)" -gt "$1" ]; }
titled() { xdotool search --onlyvisible --name "$1"; }
gone() { ! xdotool search --onlyvisible --name "$1"; }
main_window() { xdotool search --onlyvisible --name '^Quillmark$' | head -n1; }
activate_main() {
  wait_until "the main window to take the keyboard" \
    sh -c "xdotool windowactivate --sync $(main_window) && [ \"\$(xdotool getactivewindow)\" = $(main_window) ]"
}

# Opens the window `state` names over the main window, then Exit, Yes.
run_case() {
  local state=$1
  (cd "$work" && exec dbus-run-session -- "./$name" >/dev/null 2>&1) &
  local pid=$!
  pids+=("$pid")
  wait_until "the main window" titled '^Quillmark$'
  activate_main
  case "$state" in
    splash | dialog)
      keys alt+e Return
      wait_until "the name prompt" titled '^Type_Name$'
      keys Return
      wait_until "the name prompt to close" gone '^Type_Name$'
      wait_until "the test information screen" more_than 1
      if [ "$state" = dialog ]; then
        keys Return
        wait_until "the instructions dialog" titled '^Please Note\.\.\.$'
      fi
      ;;
    help)
      keys alt+h n
      wait_until "the help page" titled '^Navigation$'
      ;;
  esac
  local before
  before=$(shown_windows)
  activate_main
  keys alt+e e
  wait_until "the question \"Do you really want to Quit?\"" more_than "$before"
  keys Return # Yes, the box's default answer
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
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
