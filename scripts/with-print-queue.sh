#!/usr/bin/env bash
# Runs a command with a real print queue: starts the CUPS scheduler, makes a
# PDF queue the default printer, and tells the tests where the PDFs land
# (QUIZDESK_PRINT_DIR). Without the rights or the packages for that, the
# command runs without it and the printing tests say they were skipped.
set -uo pipefail

print_dir=$(mktemp -d /tmp/quizdesk-print.XXXXXX)
chmod 1777 "$print_dir"
started_pid=""

setup_queue() {
  [ "$(id -u)" -eq 0 ] || return 1
  [ -x /usr/sbin/cupsd ] && [ -f /etc/cups/cups-pdf.conf ] || return 1
  sed -i -E "s|^#?Out .*|Out $print_dir|" /etc/cups/cups-pdf.conf
  grep -q "^Out $print_dir" /etc/cups/cups-pdf.conf || echo "Out $print_dir" >> /etc/cups/cups-pdf.conf
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    /usr/sbin/cupsd || return 1
    for _ in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.2; done
    started_pid=$(pgrep -x cupsd | head -n 1)
  fi
  lpstat -r 2>/dev/null | grep -q "is running" || return 1
  lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 \
    || lpadmin -p PDF -E -v cups-pdf:/ -m raw >/dev/null 2>&1 || return 1
  lpadmin -d PDF >/dev/null 2>&1 || return 1
  return 0
}

if setup_queue; then
  export QUIZDESK_PRINT_DIR="$print_dir"
else
  echo "note: no print queue could be set up; printing tests will be skipped" >&2
fi

"$@"
status=$?

[ -n "$started_pid" ] && kill "$started_pid" 2>/dev/null
rm -rf "$print_dir"
exit $status
