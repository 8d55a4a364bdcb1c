#!/usr/bin/env bash
# The installed program as a user meets it: both packages unpacked into a
# temporary root, a fresh home, started from / under an X server of its own.
# The first start copies the installed database into a private per-user
# folder; an exam started with real key presses draws into that copy and
# leaves the installed file as it was. An upgrade during the exam is told once
# and the exam goes on; the new database reaches the copy at a later start,
# once the exam cut short is given up. Reading the installed database as root
# (sqlite3, the bank tool) leaves nothing beside it.
set -euo pipefail
app_deb=$(ls "$1"/quizdesk_*.deb)
tools_deb=$(ls "$1"/quizdesk-tools_*.deb)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg-deb -x "$app_deb" "$work/root"
dpkg-deb -x "$tools_deb" "$work/root"
shared=$work/root/usr/share/quizdesk
installed=$shared/crv09.mdb
[ -f "$installed" ] || fail "the package holds no $installed"
shipped=$(sha256sum < "$installed")
shared_files=$(ls -A "$shared")
bank_name() { sqlite3 "$1" "SELECT test_name FROM [Test Information]"; }
mode() { stat -c %a "$1"; }

# Read-only reads, as root, leave no journal beside the installed file.
[ "$(sqlite3 -readonly "$installed" "PRAGMA journal_mode")" = delete ] || fail "the installed database keeps a write-ahead log"
sqlite3 -readonly "$installed" "SELECT count(*) FROM IIS_Exam1" >/dev/null
"$work/root/usr/bin/quizdesk-bank" import-mdb "$installed" "$work/banks" >/dev/null || fail "the bank tool cannot read $installed"
[ "$(ls -A "$shared")" = "$shared_files" ] || fail "reading the installed database left files beside it: $(ls -A "$shared")"

export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME WAYLAND_DISPLAY QT_QPA_PLATFORM
export DBUS_SESSION_BUS_ADDRESS=disabled:
data=$HOME/.local/share/Quillmark/quizdesk
copy=$data/crv09.mdb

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
# A box of the program's title other than the main window, within 60 s.
other_box() {
  for _ in $(seq 1 120); do
    for id in $(xdotool search --onlyvisible --name '^Quillmark$' 2>/dev/null); do
      [ "$id" != "$main" ] && { echo "$id"; return 0; }
    done
    sleep 0.5
  done
  return 1
}

start_program
[ -f "$copy" ] || fail "no per-user copy at $copy"
[ "$(bank_name "$copy")" = "$(bank_name "$installed")" ] || fail "the first copy is not the installed database"
[ "$(sqlite3 "$copy" "PRAGMA journal_mode")" = wal ] || fail "the per-user copy keeps no write-ahead log"
[ "$(mode "$data")" = 700 ] || fail "the data folder is $(mode "$data"), not 700"
[ "$(mode "$copy")" = 600 ] || fail "the per-user copy is $(mode "$copy"), not 600"
# The window carries the program's own icon, in the launcher's sizes (xprop
# reads the property only up to 128 x 128), set once the window is on screen.
for _ in $(seq 1 50); do
  icon_sizes=$(xprop -id "$main" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | sort -n | tr '\n' ' ')
  [ -n "$icon_sizes" ] && break
  sleep 0.1
done
[ "${icon_sizes:0:20}" = "16 24 32 48 64 128 " ] \
  || fail "the main window's icon is not the program's: $icon_sizes"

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
exam=$(window '^Exam #1$') || fail "no exam window"

drawn=$(sqlite3 "$copy" "SELECT count(*) FROM tblRandom")
[ "$drawn" -eq 65 ] || fail "the per-user copy holds $drawn drawn questions, not 65"
[ "$(sha256sum < "$installed")" = "$shipped" ] || fail "the installed database was changed"
[ "$(ls -A "$shared")" = "$shared_files" ] || fail "files appeared beside the installed database"

# An upgrade while the exam runs, as dpkg makes it: the new file beside the
# old one, renamed over it. The program says so once; the exam goes on.
[ "$(xdotool search --onlyvisible --name '^Quillmark$' | grep -cvx "$main")" -eq 0 ] || fail "a box was open before the upgrade"
cp "$installed" "$installed.dpkg-new"
sqlite3 "$installed.dpkg-new" "UPDATE [Test Information] SET test_name = 'Upgraded bank'"
mv "$installed.dpkg-new" "$installed"
box=$(other_box) || fail "the upgrade during the exam was not told"
xdotool windowactivate --sync "$box"
press Return
xdotool search --onlyvisible --name '^Exam #1$' >/dev/null || fail "the exam window went with the upgrade"
[ "$(sqlite3 "$copy" "SELECT count(*) FROM tblRandom")" -eq 65 ] || fail "the exam's draw was replaced mid-exam"
[ "$(bank_name "$copy")" != "Upgraded bank" ] || fail "the copy was replaced mid-exam"
stop_program

# The exam cut short is offered back on its own copy; given up, it leaves
# the history, and the next start takes the new database.
start_program
box=$(other_box) || fail "the exam cut short was not offered back"
[ "$(bank_name "$copy")" != "Upgraded bank" ] || fail "the copy was replaced under the exam cut short"
xdotool windowactivate --sync "$box"
press Escape # No
for _ in $(seq 1 60); do [ -f "$data/history.sqlite" ] && break; sleep 0.5; done
[ -f "$data/history.sqlite" ] || fail "the exam given up did not reach the progress history: $(cat "$work/program.log")"
[ "$(mode "$data/history.sqlite")" = 600 ] || fail "the history is $(mode "$data/history.sqlite"), not 600"
stop_program
start_program
[ "$(bank_name "$copy")" = "Upgraded bank" ] || fail "the new installed database did not replace the user's copy"
[ "$(sqlite3 "$copy" "SELECT count(*) FROM tblRandom")" -eq 0 ] || fail "the old draw survived the upgrade"
# The Progress window comes from its module in the package's private folder.
xdotool windowactivate --sync "$main"
press alt+r p
window '^Progress$' >/dev/null || fail "no Progress window from the installed module: $(cat "$work/program.log")"
stop_program
echo "installed program: private copy made, exam drawn into it, upgrade told once mid-exam, copy replaced after it," \
     "Progress window loaded from its module"
