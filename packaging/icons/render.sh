#!/usr/bin/env bash
# Renders the PNG sizes of the launcher icons from their SVGs (Debian: librsvg2-bin).
# Run after changing the SVG and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")"
for icon in example.quillmark.quizdesk example.quillmark.quizdesk_demo; do
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" "$icon.svg" -o "$size/$icon.png"
  done
done
