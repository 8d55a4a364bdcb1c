#!/usr/bin/env bash
# Start time (launch to the main window visible) and memory after start of a
# program of build/bin against a bare Qt window with a menu bar
# (build/bench/bare_window), in the same run, alternating, under Xvfb.
#   bench/start_and_memory.sh [program] [rounds] [portable|installed]
# portable: the program beside its question database, as in the build.
# installed: laid out as the package installs it (bin/, lib/, share/) with a
# home of its own, so that the start works on a per-user copy as it does on
# a candidate's computer.
# Prints the medians and the program's ratios to the bare window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-quizdesk}
rounds=${2:-15}
layout=${3:-portable}
bare=$root/build/bench/bare_window
# A copy of bin/ with the modules beside it as in the build, so that the runs
# leave build/bin as it was (the program switches its database to a
# write-ahead log and keeps a lock file there, which would go into a package).
copy=$(mktemp -d)
xvfb=""
bus=""
trap 'rm -rf "$copy"; [ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true; [ -z "$bus" ] || kill $bus 2>/dev/null || true' EXIT
case $layout in
  portable)
    cp -a "$root/build/bin" "$root/build/lib" "$copy/"
    rm -f "$copy"/bin/*.lock "$copy"/bin/history.sqlite*
    bin=$copy/bin
    ;;
  installed)
    mkdir -p "$copy/usr/bin" "$copy/usr/share/quizdesk" "$copy/home"
    cp -a "$root/build/bin/$program" "$copy/usr/bin/"
    cp -a "$root/build/lib" "$copy/usr/"
    find "$root/build/bin" -maxdepth 1 -type f ! -perm -u+x ! -name '*.lock' ! -name 'history.sqlite*' \
      -exec cp -a {} "$copy/usr/share/quizdesk/" \;
    bin=$copy/usr/bin
    export HOME=$copy/home
    unset XDG_DATA_HOME
    ;;
  *) echo "layout: portable or installed, not $layout" >&2; exit 2 ;;
esac
export DISPLAY=${BENCH_DISPLAY:-:96}
if ! xdpyinfo >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
# A session bus, as a desktop session has: without one, every Qt program
# starts dbus-launch to find or make one, which adds 10-20 ms to each start.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  eval "$(dbus-launch --sh-syntax)"
  bus=$DBUS_SESSION_BUS_PID
fi

# One start: milliseconds from launch to the program's request to map its
# first window (taken inside it by build/bench/first_map_probe.so, so the
# polling here takes no time from the start), then resident memory in kB a
# second later. The window that shows must carry the expected title.
probe=$root/build/bench/first_map_probe.so
measure() {
  local title=$1; shift
  local mapped pid rss ms
  mapped=$(mktemp)
  QUIZDESK_BENCH_START_NS=$(date +%s%N) QUIZDESK_BENCH_MAP_FILE=$mapped LD_PRELOAD=$probe "$@" >/dev/null 2>&1 &
  pid=$!
  until [ -s "$mapped" ] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
  ms=$(cat "$mapped"); rm -f "$mapped"
  # A start that ended at once (a second copy refused, say), or showed
  # something else than its window, is not counted.
  if [ -z "$ms" ] || ! timeout 10 xdotool search --sync --onlyvisible --name "^${title}\$" >/dev/null 2>&1 </dev/null; then
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    echo "skip skip"
    return
  fi
  sleep 1
  if ! rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null); then
    echo "skip skip"
    return
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$ms $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

prog_ms=(); prog_kb=(); bare_ms=(); bare_kb=()
cd "$bin"
for _ in $(seq 1 "$rounds"); do
  read -r ms kb < <(measure "Bare Qt window" "$bare")
  [[ $ms != skip ]] && { bare_ms+=("$ms"); bare_kb+=("$kb"); }
  read -r ms kb < <(measure "Quillmark" "./$program")
  [[ $ms != skip ]] && { prog_ms+=("$ms"); prog_kb+=("$kb"); }
done
pm=$(printf '%s\n' "${prog_ms[@]}" | median); bm=$(printf '%s\n' "${bare_ms[@]}" | median)
pk=$(printf '%s\n' "${prog_kb[@]}" | median); bk=$(printf '%s\n' "${bare_kb[@]}" | median)
echo "layout: $layout"
echo "rounds: $rounds (counted: ${#prog_ms[@]} and ${#bare_ms[@]})"
echo "start to visible window (ms, median): $program $pm, bare Qt window $bm, ratio $(awk "BEGIN {printf \"%.2f\", $pm / $bm}")"
echo "resident memory after start (MB, median): $program $(awk "BEGIN {printf \"%.1f\", $pk / 1024}"), bare Qt window $(awk "BEGIN {printf \"%.1f\", $bk / 1024}"), ratio $(awk "BEGIN {printf \"%.2f\", $pk / $bk}")"
