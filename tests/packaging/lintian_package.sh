#!/usr/bin/env bash
# Debian's package checker finds no error in the package.
set -euo pipefail
deb=$(ls "$1"/quizdesk_*.deb)
lintian --fail-on error --no-tag-display-limit "$deb"
