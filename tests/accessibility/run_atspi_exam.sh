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
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bin_dir" "$work/bin"
. "$(dirname "$0")/../support/x_session.sh"
start_x_server "$work" 1280x1024 || skip "Xvfb did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM
dbus-run-session -- /usr/bin/python3 "$script" "$work/bin" "$@"
