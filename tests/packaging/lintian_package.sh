#!/usr/bin/env bash
# Debian's package checker, pedantic tags included, finds nothing in either
# package: no error, no warning, no pedantic or informational tag.
set -euo pipefail
debs=("$1"/quizdesk_*.deb "$1"/quizdesk-tools_*.deb)
[ ${#debs[@]} -eq 2 ] && [ -f "${debs[0]}" ] && [ -f "${debs[1]}" ] || { echo "FAIL: not both packages in $1" >&2; exit 1; }
timeout 240 lintian --pedantic --display-info --fail-on error,warning,info,pedantic --tag-display-limit 0 "${debs[@]}"
echo "lintian --pedantic: nothing to say about ${debs[*]##*/}"
