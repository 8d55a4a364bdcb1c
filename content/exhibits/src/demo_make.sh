#!/bin/sh
# Regenerates the demo exam's exhibit pictures (demo_*) in content/exhibits/.
# Needs ImageMagick 6 (convert) and the DejaVu fonts. Run from any folder.
set -e
OUT="$(cd "$(dirname "$0")/.." && pwd)"
SANS=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
MONO=DejaVu-Sans-Mono

# ---------------------------------------------------------------------------
# 1. Connection test result page (PNG): high latency points at a
#    geostationary satellite link.
convert -size 800x500 xc:'#f4f6f9' \
  -fill '#243b55' -draw 'rectangle 0,0 800,58' \
  -fill white -font $BOLD -pointsize 22 -annotate +20+38 'LinkCheck  -  Connection Test Results' \
  -fill '#555555' -font $SANS -pointsize 15 \
  -annotate +30+92 'Test server: Regional node (about 180 km away)' \
  -annotate +30+116 'Tested: 14:06, wired connection from PC to modem' \
  -fill white -stroke '#c3cbd5' -draw 'roundrectangle 30,140 270,300 10,10' \
  -draw 'roundrectangle 280,140 520,300 10,10' -draw 'roundrectangle 530,140 770,300 10,10' -stroke none \
  -fill '#555555' -font $BOLD -pointsize 17 \
  -annotate +50+175 'DOWNLOAD' -annotate +300+175 'UPLOAD' -annotate +550+175 'PING (LATENCY)' \
  -fill '#1d7a3a' -font $BOLD -pointsize 44 -annotate +50+240 '48.2' \
  -fill '#1d7a3a' -annotate +300+240 '3.1' \
  -fill '#c0392b' -annotate +550+240 '642' \
  -fill '#555555' -font $SANS -pointsize 18 \
  -annotate +50+275 'Mbps' -annotate +300+275 'Mbps' -annotate +550+275 'ms' \
  -fill white -stroke '#c3cbd5' -draw 'rectangle 30,320 770,470' -stroke none \
  -fill '#243b55' -font $BOLD -pointsize 17 -annotate +45+350 'Details' \
  -fill '#222222' -font $MONO -pointsize 16 \
  -annotate +45+382 'Jitter ............. 41 ms' \
  -annotate +45+408 'Packet loss ........ 0.4 %%' \
  -annotate +45+434 'Ping, 10 samples ... min 611 ms / avg 642 ms / max 698 ms' \
  -annotate +45+460 'Typical for plan ... 25-50 Mbps down, 3 Mbps up' \
  -depth 8 "$OUT/demo_speedtest.png"

# ---------------------------------------------------------------------------
# 2. Motherboard sketch (JPEG): a 170 x 170 mm board with one x16 slot.
convert -size 800x500 xc:'#fbfaf6' \
  -fill '#222222' -font $BOLD -pointsize 20 -annotate +20+34 'Bench sketch: motherboard, top view (to scale)' \
  -fill '#2e6b3a' -stroke '#173d20' -strokewidth 3 -draw 'rectangle 120,70 460,410' -stroke none \
  -fill '#9aa3ad' -stroke '#333333' -strokewidth 1 -draw 'rectangle 128,78 168,300' -stroke none \
  -fill '#111111' -font $SANS -pointsize 14 -annotate +131+196 'I/O' \
  -fill '#d9c38a' -stroke '#333333' -draw 'rectangle 215,110 335,230' -stroke none \
  -fill '#111111' -font $BOLD -pointsize 15 -annotate +236+166 'CPU' -font $SANS -pointsize 14 -annotate +232+186 'socket' \
  -fill '#e8e8e8' -stroke '#333333' -draw 'rectangle 370,95 384,285' -draw 'rectangle 395,95 409,285' -stroke none \
  -fill white -font $SANS -pointsize 14 -annotate +362+305 '2 x DIMM' \
  -fill '#1f1f1f' -stroke '#777777' -draw 'rectangle 140,340 440,362' -stroke none \
  -fill white -font $BOLD -pointsize 14 -annotate +215+357 'PCIe x16 (only slot)' \
  -fill '#3b6fb6' -stroke '#1b3566' -draw 'rectangle 380,376 410,398' -draw 'rectangle 420,376 450,398' -stroke none \
  -fill white -font $SANS -pointsize 14 -annotate +335+393 'SATA' \
  -stroke '#b03a2e' -strokewidth 2 -draw 'line 120,440 460,440' -draw 'line 120,432 120,448' -draw 'line 460,432 460,448' \
  -draw 'line 490,70 490,410' -draw 'line 482,70 498,70' -draw 'line 482,410 498,410' -stroke none \
  -fill '#b03a2e' -font $BOLD -pointsize 18 -annotate +255+470 '170 mm' -annotate +505+246 '170 mm' \
  -fill '#222222' -font $BOLD -pointsize 17 -annotate +590+110 'Notes' \
  -font $SANS -pointsize 16 \
  -annotate +590+145 '- Board is square' \
  -annotate +590+175 '- 4 mounting holes' \
  -annotate +590+205 '- 1 expansion slot' \
  -annotate +590+235 '- 2 memory slots' \
  -annotate +590+265 '- 2 SATA ports' \
  -quality 85 "$OUT/demo_motherboard.jpg"

# ---------------------------------------------------------------------------
# 3. UPS management status window (GIF): utility power lost, on battery.
convert -size 760x480 xc:'#ececec' \
  -fill '#3a4a5c' -draw 'rectangle 0,0 760,40' \
  -fill white -font $BOLD -pointsize 18 -annotate +14+27 'PowerWatch  -  Back Office UPS 1500' \
  -fill '#fde3e0' -stroke '#c0392b' -strokewidth 2 -draw 'rectangle 20,56 740,104' -stroke none \
  -fill '#a52a1e' -font $BOLD -pointsize 20 -annotate +36+88 'Status: ON BATTERY   (audible alarm active)' \
  -fill white -stroke '#b5b5b5' -strokewidth 1 -draw 'rectangle 20,118 740,318' -stroke none \
  -fill '#222222' -font $SANS -pointsize 17 \
  -annotate +40+150 'Input voltage' -annotate +330+150 '0 V' \
  -annotate +40+180 'Output voltage' -annotate +330+180 '120 V' \
  -annotate +40+210 'Load' -annotate +330+210 '38 %% of rated capacity' \
  -annotate +40+240 'Battery charge' -annotate +330+240 '71 %%' \
  -annotate +40+270 'Estimated runtime' -annotate +330+270 '9 min' \
  -annotate +40+300 'Last battery self-test' -annotate +330+300 'Passed (3 days ago)' \
  -fill '#333333' -font $BOLD -pointsize 17 -annotate +20+348 'Event log' \
  -fill white -stroke '#b5b5b5' -draw 'rectangle 20,358 740,472' -stroke none \
  -fill '#222222' -font $MONO -pointsize 15 \
  -annotate +32+384 '10:41:58  Input voltage normal (121 V)' \
  -annotate +32+410 '10:42:05  Utility power lost - transferred to battery' \
  -annotate +32+436 '10:42:05  Audible alarm started' \
  -annotate +32+462 '10:42:30  Runtime remaining 9 min' \
  +dither -colors 32 "$OUT/demo_ups_status.gif"
