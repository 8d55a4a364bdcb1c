#!/bin/sh
# Regenerates the demo exam's exhibit pictures (demo_*) in content/exhibits/.
# Each is drawn to fit the demo's exhibit box (545 x 401), with no text under
# 12 px. Needs ImageMagick 6 (convert) and the DejaVu fonts. Run from any folder.
set -e
OUT="$(cd "$(dirname "$0")/.." && pwd)"
SANS=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
MONO=DejaVu-Sans-Mono

# ---------------------------------------------------------------------------
# 1. Connection test result page (PNG): high latency points at a
#    geostationary satellite link.
convert -size 545x401 xc:'#f4f6f9' \
  -fill '#243b55' -draw 'rectangle 0,0 545,40' \
  -fill white -font $BOLD -pointsize 17 -annotate +14+27 'LinkCheck  -  Connection Test Results' \
  -fill '#555555' -font $SANS -pointsize 13 \
  -annotate +15+62 'Test server: Regional node (about 180 km away)' \
  -annotate +15+82 'Tested: 14:06, wired connection from PC to modem' \
  -fill white -stroke '#c3cbd5' -draw 'roundrectangle 15,96 178,206 8,8' \
  -draw 'roundrectangle 191,96 354,206 8,8' -draw 'roundrectangle 367,96 530,206 8,8' -stroke none \
  -fill '#555555' -font $BOLD -pointsize 13 \
  -annotate +28+120 'DOWNLOAD' -annotate +204+120 'UPLOAD' -annotate +380+120 'PING (LATENCY)' \
  -fill '#1d7a3a' -font $BOLD -pointsize 36 -annotate +28+167 '48.2' \
  -fill '#1d7a3a' -annotate +204+167 '3.1' \
  -fill '#c0392b' -annotate +380+167 '642' \
  -fill '#555555' -font $SANS -pointsize 14 \
  -annotate +28+192 'Mbps' -annotate +204+192 'Mbps' -annotate +380+192 'ms' \
  -fill white -stroke '#c3cbd5' -draw 'rectangle 15,222 530,380' -stroke none \
  -fill '#243b55' -font $BOLD -pointsize 14 -annotate +27+248 'Details' \
  -fill '#222222' -font $MONO -pointsize 13 \
  -annotate +27+276 'Jitter ............. 41 ms' \
  -annotate +27+302 'Packet loss ........ 0.4 %%' \
  -annotate +27+328 'Ping, 10 samples ... min 611 ms / avg 642 ms / max 698 ms' \
  -annotate +27+354 'Typical for plan ... 25-50 Mbps down, 3 Mbps up' \
  -depth 8 "$OUT/demo_speedtest.png"

# ---------------------------------------------------------------------------
# 2. Motherboard sketch (JPEG): a 170 x 170 mm board with one x16 slot.
convert -size 545x401 xc:'#fbfaf6' \
  -fill '#222222' -font $BOLD -pointsize 15 -annotate +14+26 'Bench sketch: motherboard, top view (to scale)' \
  -fill '#2e6b3a' -stroke '#173d20' -strokewidth 3 -draw 'rectangle 20,48 280,308' -stroke none \
  -fill '#9aa3ad' -stroke '#333333' -strokewidth 1 -draw 'rectangle 27,55 60,225' -stroke none \
  -fill '#111111' -font $SANS -pointsize 12 -annotate +32+145 'I/O' \
  -fill '#d9c38a' -stroke '#333333' -draw 'rectangle 93,80 185,172' -stroke none \
  -fill '#111111' -font $BOLD -pointsize 13 -annotate +124+122 'CPU' -font $SANS -pointsize 12 -annotate +119+140 'socket' \
  -fill '#e8e8e8' -stroke '#333333' -draw 'rectangle 212,66 224,212' -draw 'rectangle 232,66 244,212' -stroke none \
  -fill white -font $SANS -pointsize 12 -annotate +203+230 '2 x DIMM' \
  -fill '#1f1f1f' -stroke '#777777' -draw 'rectangle 32,244 268,264' -stroke none \
  -fill white -font $BOLD -pointsize 12 -annotate +86+259 'PCIe x16 (only slot)' \
  -fill '#3b6fb6' -stroke '#1b3566' -draw 'rectangle 218,276 242,296' -draw 'rectangle 250,276 274,296' -stroke none \
  -fill white -font $SANS -pointsize 12 -annotate +178+291 'SATA' \
  -stroke '#b03a2e' -strokewidth 2 -draw 'line 20,330 280,330' -draw 'line 20,322 20,338' -draw 'line 280,322 280,338' \
  -draw 'line 302,48 302,308' -draw 'line 294,48 310,48' -draw 'line 294,308 310,308' -stroke none \
  -fill '#b03a2e' -font $BOLD -pointsize 15 -annotate +120+356 '170 mm' -annotate +312+184 '170 mm' \
  -fill '#222222' -font $BOLD -pointsize 15 -annotate +395+80 'Notes' \
  -font $SANS -pointsize 14 \
  -annotate +395+108 '- Board is square' \
  -annotate +395+133 '- 4 mounting holes' \
  -annotate +395+158 '- 1 expansion slot' \
  -annotate +395+183 '- 2 memory slots' \
  -annotate +395+208 '- 2 SATA ports' \
  -quality 90 "$OUT/demo_motherboard.jpg"

# ---------------------------------------------------------------------------
# 3. UPS management status window (GIF): utility power lost, on battery.
convert -size 545x401 xc:'#ececec' \
  -fill '#3a4a5c' -draw 'rectangle 0,0 545,34' \
  -fill white -font $BOLD -pointsize 15 -annotate +12+23 'PowerWatch  -  Back Office UPS 1500' \
  -fill '#fde3e0' -stroke '#c0392b' -strokewidth 2 -draw 'rectangle 12,46 533,84' -stroke none \
  -fill '#a52a1e' -font $BOLD -pointsize 16 -annotate +24+71 'Status: ON BATTERY   (audible alarm active)' \
  -fill white -stroke '#b5b5b5' -strokewidth 1 -draw 'rectangle 12,96 533,262' -stroke none \
  -fill '#222222' -font $SANS -pointsize 14 \
  -annotate +26+121 'Input voltage' -annotate +230+121 '0 V' \
  -annotate +26+147 'Output voltage' -annotate +230+147 '120 V' \
  -annotate +26+173 'Load' -annotate +230+173 '38 %% of rated capacity' \
  -annotate +26+199 'Battery charge' -annotate +230+199 '71 %%' \
  -annotate +26+225 'Estimated runtime' -annotate +230+225 '9 min' \
  -annotate +26+251 'Last battery self-test' -annotate +230+251 'Passed (3 days ago)' \
  -fill '#333333' -font $BOLD -pointsize 14 -annotate +12+285 'Event log' \
  -fill white -stroke '#b5b5b5' -draw 'rectangle 12,294 533,392' -stroke none \
  -fill '#222222' -font $MONO -pointsize 13 \
  -annotate +22+316 '10:41:58  Input voltage normal (121 V)' \
  -annotate +22+339 '10:42:05  Utility power lost - transferred to battery' \
  -annotate +22+362 '10:42:05  Audible alarm started' \
  -annotate +22+385 '10:42:30  Runtime remaining 9 min' \
  +dither -colors 32 "$OUT/demo_ups_status.gif"
