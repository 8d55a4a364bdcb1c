#!/usr/bin/env bash
# Runs atspi_exam.py against a copy of the built programs, under an X server
# and a D-Bus session of its own, so that parallel tests and the desktop are
# left alone. Exits 77 (skipped) when the assistive-technology stack is missing.
#   run_atspi_exam.sh <build/bin> <atspi_exam.py>
set -euo pipefail
bin_dir=$1; script=$2

skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb dbus-run-session xdotool openbox; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bin_dir" "$work/bin"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || skip "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM
dbus-run-session -- /usr/bin/python3 "$script" "$work/bin" "$@"
