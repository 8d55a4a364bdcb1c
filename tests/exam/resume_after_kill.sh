#!/usr/bin/env bash
# An exam cut short by SIGKILL is offered back at the next start, and Yes takes
# it up with every stored mark, on the question last shown and with the time
# it had left (within two seconds); No records it as not finished and leaves
# a clean next exam. The real program runs on an X server of its own under a
# window manager and is driven by keys; it is killed with the exhibit window
# open, right after a move and right after a tick of the clock.
#   resume_after_kill.sh <program> <database> <folder of exhibit pictures>
set -Eeuo pipefail
program=$1
database=$2
picture=$(ls "$3"/*.png | head -n1)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: step at line $LINENO did not succeed"' ERR

# A copy of the program beside its database, so that it works in that folder.
# Every question of exam 1 shows the same picture, so that any drawn question
# has an exhibit to open.
cp "$program" "$database" "$picture" "$work/"
name=$(basename "$program")
db="$work/$(basename "$database")"
sqlite3 "$db" "UPDATE IIS_Exam1 SET diagram1 = '$(basename "$picture")';"


. "$(dirname "$0")/../support/x_session.sh"
start_x_server "$work" 1280x800 || { echo "FAIL: the X server did not start"; exit 1; }
start_window_manager || { echo "FAIL: the window manager did not start"; exit 1; }

keys() { xdotool key --delay 150 "$@"; }
titled() { xdotool search --onlyvisible --name "$1"; }
gone() { ! xdotool search --onlyvisible --name "$1"; }
shown_windows() { xdotool search --onlyvisible --classname "$name" 2>/dev/null | wc -l; }
more_than() { [ "$(shown_windows)" -gt "$1" ]; }
activate() {
  local window
  window=$(xdotool search --onlyvisible --name "$1" | head -n1)
  wait_until "$1 to take the keyboard" sh -c "xdotool windowactivate --sync $window && [ \"\$(xdotool getactivewindow)\" = $window ]"
}

query() { sqlite3 "$db" "$1"; }
position() { query "SELECT position FROM exam_session;"; }
seconds_used() { query "SELECT seconds_used FROM exam_session;"; }
marks() {
  query "SELECT group_concat(ID || ':' || correctanswer1 || correctanswer2 || correctanswer3 || correctanswer4, ' ')
         FROM (SELECT * FROM IIS_Exam1 WHERE correctanswer1 OR correctanswer2 OR correctanswer3 OR correctanswer4 ORDER BY ID);"
}
position_is() { [ "$(position)" = "$1" ]; }
seconds_past() { [ "$(seconds_used)" -gt "$1" ]; }

# The question box has the keyboard: the active window is a small one of the program's title.
box_active() {
  local active width
  active=$(xdotool getactivewindow)
  [ "$(xdotool getwindowname "$active")" = Quillmark ] || return 1
  width=$(xdotool getwindowgeometry "$active" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  [ "$width" -lt 1000 ]
}

pid=
start_program() {
  (cd "$work" && exec dbus-run-session -- "./$name" >/dev/null 2>&1) &
  pid=$!
  pids+=("$pid")
  wait_until "the main window" titled '^Quillmark$'
}
# SIGKILL to the program itself (a child of the session bus runner).
kill_program() {
  pkill -9 -P "$pid" -x "$name"
  wait "$pid" 2>/dev/null || true
}

# Stored before the kill; the next start must offer exactly this back.
kept_marks= kept_position= kept_seconds=
note_what_was_kept() {
  kept_marks=$(marks)
  kept_position=$(position)
  kept_seconds=$(seconds_used)
  [ -n "$kept_position" ] || { echo "FAIL: no resume point was kept ($1)"; exit 1; }
}

# Starts the program again, answers Yes and checks the exam it takes up.
resume_and_check() {
  local moment=$1
  start_program
  wait_until "the question whether to resume" box_active
  keys Return # Yes, the box's default
  wait_until "the resumed exam window" titled '^Exam #1$'
  local now
  now=$(marks)
  [ "$now" = "$kept_marks" ] || { echo "FAIL: marks after the resume ($moment): '$now', kept '$kept_marks'"; exit 1; }
  [ "$(position)" = "$kept_position" ] || { echo "FAIL: resumed on row $(position), kept $kept_position ($moment)"; exit 1; }
  local seconds
  seconds=$(seconds_used)
  if [ "$seconds" -lt "$kept_seconds" ] || [ "$seconds" -gt $((kept_seconds + 2)) ]; then
    echo "FAIL: $seconds s used after the resume, $kept_seconds s kept ($moment)"
    exit 1
  fi
  # The view stands on that question: Next moves to the one after it.
  activate '^Exam #1$'
  keys alt+n
  wait_until "Next to move on from the resumed question" position_is $((kept_position + 1))
  echo "PASS: killed $moment, the exam was taken up with its marks, question and time"
}

# Exam 1 from the menu, as a candidate starts it.
start_program
activate '^Quillmark$'
keys alt+e Return
wait_until "the name prompt" titled '^Type_Name$'
xdotool type --delay 80 Bob
keys Return
wait_until "the test information screen" more_than 1
keys Return
wait_until "the instructions dialog" titled '^Please Note\.\.\.$'
keys Return
wait_until "the exam window" titled '^Exam #1$'
activate '^Exam #1$'

# 1. With the exhibit window open: two questions answered, on the third.
keys 1 alt+n
wait_until "the first move" position_is 1
keys 2 alt+n
wait_until "the second move" position_is 2
keys 3
# The exhibit button, right of the question (twips 10320, 600 at 15 to a pixel).
xdotool mousemove --window "$(titled '^Exam #1$' | head -n1)" 740 64 click 1
wait_until "the exhibit window" titled '^Exhibit$'
kill_program
note_what_was_kept "exhibit open"
[ "$(echo "$kept_marks" | wc -w)" = 2 ] || { echo "FAIL: expected two stored answers, got '$kept_marks'"; exit 1; }
resume_and_check "with the exhibit window open"

# 2. Right after a move.
keys 4 alt+n
wait_until "a move" position_is $((kept_position + 2))
kill_program
note_what_was_kept "after a move"
resume_and_check "right after a move"

# 3. Right after a tick of the clock.
before=$(seconds_used)
wait_until "a tick" seconds_past "$before"
kill_program
note_what_was_kept "after a tick"
resume_and_check "right after a tick"

# 4. No: recorded as not finished, and the next exam starts clean.
kill_program
start_program
wait_until "the question whether to resume" box_active
keys alt+n
wait_until "the answer No to be taken" sh -c "[ \"\$(xdotool search --onlyvisible --classname '$name' | wc -l)\" -eq 1 ]"
[ -z "$(marks)" ] || { echo "FAIL: No left marks: $(marks)"; exit 1; }
[ -z "$(position)" ] || { echo "FAIL: No left a resume point"; exit 1; }
unfinished=$(sqlite3 "$work/history.sqlite" "SELECT count(*) FROM attempts WHERE finished = 0 AND candidate = 'Bob';")
[ "$unfinished" = 1 ] || { echo "FAIL: $unfinished attempts recorded as not finished"; exit 1; }
activate '^Quillmark$'
keys alt+e Return
wait_until "the name prompt" titled '^Type_Name$'
keys Return
wait_until "the test information screen" more_than 1
keys Return
wait_until "the instructions dialog" titled '^Please Note\.\.\.$'
keys Return
wait_until "the next exam window" titled '^Exam #1$'
wait_until "the next exam's first resume point" position_is 0
[ -z "$(marks)" ] || { echo "FAIL: the next exam started with marks: $(marks)"; exit 1; }
echo "PASS: No recorded the exam as not finished and the next exam started clean"
