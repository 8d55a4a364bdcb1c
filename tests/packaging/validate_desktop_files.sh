#!/usr/bin/env bash
# The launchers and the metainfo pass the desktop's own validators.
set -euo pipefail
cd "$1"
desktop-file-validate ./*.desktop
appstreamcli validate --no-net ./*.metainfo.xml
