#!/usr/bin/env bash
# The installed program as a user meets it: the package unpacked into a
# temporary root, a fresh home, started from / under an X server of its own.
# The first start copies the installed database into the per-user folder; an
# exam started with real key presses draws into that copy and leaves the
# installed file as it was; a newer installed database replaces the copy at
# the next start.
set -euo pipefail
deb=$(ls "$1"/quizdesk_*.deb)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
installed=$work/root/usr/share/quizdesk/crv09.mdb
[ -f "$installed" ] || fail "the package holds no $installed"
shipped=$(sha256sum < "$installed")
shared_files=$(ls -A "$work/root/usr/share/quizdesk")

export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME WAYLAND_DISPLAY QT_QPA_PLATFORM
export DBUS_SESSION_BUS_ADDRESS=disabled:
copy=$HOME/.local/share/Quillmark/quizdesk/crv09.mdb

. "$(dirname "$0")/../support/x_session.sh"
start_x_server "$work" 1280x800 || fail "Xvfb did not start"
start_window_manager || fail "the window manager did not start"

window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n1; }
start_program() {
  (cd / && exec "$work/root/usr/bin/quizdesk") >"$work/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  main=$(window '^Quillmark$') || fail "no main window; the program said: $(cat "$work/program.log")"
}
stop_program() { kill "$program"; wait "$program" 2>/dev/null || true; }
press() { xdotool key --delay 80 "$@"; sleep 0.4; }

start_program
[ -f "$copy" ] || fail "no per-user copy at $copy"
cmp -s "$installed" "$copy" || fail "the first copy differs from the installed database"

# Exam 1 from the menu, as a candidate types it.
xdotool windowactivate --sync "$main"
press alt+e Return
xdotool windowactivate --sync "$(window '^Type_Name$')" || fail "no name prompt"
xdotool type --delay 40 "Pat Tester"
press Return
sleep 1
press Return # "Next >>" of the test information screen, which has the focus
dialog=$(window '^Please Note') || fail "no instructions dialog"
xdotool windowactivate --sync "$dialog"
press space # OK, which has the focus
window '^Exam #1$' >/dev/null || fail "no exam window"

drawn=$(sqlite3 "$copy" "SELECT count(*) FROM tblRandom")
[ "$drawn" -eq 65 ] || fail "the per-user copy holds $drawn drawn questions, not 65"
[ "$(sha256sum < "$installed")" = "$shipped" ] || fail "the installed database was changed"
[ "$(ls -A "$work/root/usr/share/quizdesk")" = "$shared_files" ] || fail "files appeared beside the installed database"
stop_program

# An upgrade brings a newer database; the candidate's copy is replaced at the next start.
sqlite3 "$installed" "UPDATE [Test Information] SET test_name = 'Upgraded bank'"
touch -d '+1 hour' "$installed"
start_program
[ "$(sqlite3 "$copy" "SELECT test_name FROM [Test Information]")" = "Upgraded bank" ] \
  || fail "the newer installed database did not replace the user's copy"
[ "$(sqlite3 "$copy" "SELECT count(*) FROM tblRandom")" -eq 0 ] || fail "the old draw survived the upgrade"
stop_program
echo "installed program: per-user copy made, exam drawn into it, upgrade replaced it"
