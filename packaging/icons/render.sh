#!/usr/bin/env bash
# Renders the PNG sizes of the launcher icon from its SVG (Debian: librsvg2-bin).
# Run after changing the SVG and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" example.quillmark.quizdesk.svg -o "$size/example.quillmark.quizdesk.png"
done
