# Sourced by the tests that drive a real program on a screen: an X server of
# their own, on a free display so that parallel tests and the desktop are left
# alone, and a window manager that is running before the first window maps
# (a window mapped while it starts up can be left unmapped). Both processes
# are added to the caller's `pids` array, which the caller ends on exit.
#   start_x_server <work folder> <width>x<height>   exports DISPLAY; fails when no server starts
#   start_window_manager                             fails when none manages the screen within 60 s
#   wait_until <what> <command...>                   polls the command for up to 60 s, or says FAIL and exits

start_x_server() {
  local work=$1 size=$2
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}

start_window_manager() {
  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  return 1
}

# Polls a condition for up to 60 s (a busy machine starts programs slowly).
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: timed out waiting for $what"
  exit 1
}
