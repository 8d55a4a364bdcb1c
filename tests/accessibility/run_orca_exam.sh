#!/usr/bin/env bash
# Runs orca_exam.py: Orca (Debian's orca, speaking through speech-dispatcher
# and espeak-ng into ALSA's null device) listens to a copy of the demo under
# an X server, a window manager and a D-Bus session of their own, with a
# home folder of its own so that no setting of the desktop's is read or
# changed. Exits 77 (skipped) only when Orca is not installed.
#   run_orca_exam.sh <build/bin> <orca_exam.py>
set -euo pipefail
bin_dir=$1; script=$2

skip() { echo "SKIP: $*"; exit 77; }
command -v orca >/dev/null || skip "Orca is not installed (scripts/install-deps.sh installs orca)"
for tool in Xvfb dbus-run-session xdotool openbox speech-dispatcher; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bin_dir" "$work/bin"
rm -f "$work/bin"/*.mdb-wal "$work/bin"/*.mdb-shm

# Speech goes through speech-dispatcher, in-process audio, to ALSA's null device.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
LogLevel 3
LogDir "default"
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF

. "$(dirname "$0")/../support/x_session.sh"
start_x_server "$work" 1280x1024 || { echo "FAIL: Xvfb did not start"; exit 1; }
start_window_manager || { echo "FAIL: no window manager"; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 ORCA_LOG_DIR="$work"
unset QT_QPA_PLATFORM
status=0
dbus-run-session -- /usr/bin/python3 "$script" "$work/bin" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- the last of Orca's speech:"
  grep -a "SPEECH OUTPUT" "$work/orca-debug.log" | tail -n 40 || true
  cp "$work/orca-debug.log" "$bin_dir/../orca-debug.log" 2>/dev/null \
    && echo "Orca's whole debug output: $(cd "$bin_dir/.." && pwd)/orca-debug.log"
fi
exit "$status"
