#!/bin/sh
# Regenerates the exam 1 exhibit pictures (ex1_*) into content/exhibits/.
# Needs ImageMagick 6 (`convert`) and the DejaVu fonts. Run from any folder.
set -eu
OUT="$(cd "$(dirname "$0")/.." && pwd)"
# Draws one picture. A canvas larger than the full edition's exhibit box
# (729 x 473) is drawn scaled down to fit it, text included.
fit() { python3 "$OUT/src/fit_convert.py" 729x473 "$@"; }
SANS=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
MONO=DejaVu-Sans-Mono
MONOB=DejaVu-Sans-Mono-Bold

# ---------------------------------------------------------------------------
# 1. Branch office network with the edge firewall's port-forwarding table,
#    drawn to fill the full edition's exhibit box (729 x 473).
# ---------------------------------------------------------------------------
fit -size 729x473 xc:'#f7f9fc' \
  -font "$BOLD" -pointsize 18 -fill '#1b2a41' -annotate +12+26 'Harbourside branch office - network overview' \
  -stroke '#5a6b82' -strokewidth 2 \
  -draw 'line 100,95 130,95' -draw 'line 245,95 275,95' \
  -draw 'line 330,125 330,145' -draw 'line 70,145 330,145' \
  -draw 'line 70,145 70,160' -draw 'line 180,145 180,160' -draw 'line 290,145 290,160' \
  -draw 'line 385,95 448,79' -draw 'line 385,95 448,137' -draw 'line 385,95 448,195' \
  -stroke none \
  -fill '#dbe7f5' -draw 'ellipse 55,95 45,27 0,360' \
  -fill '#1b2a41' -font "$BOLD" -pointsize 14 -annotate +25+100 'Internet' \
  -fill '#f4d9c6' -stroke '#a0522d' -strokewidth 2 -draw 'roundrectangle 130,62 245,128 6,6' -stroke none \
  -fill '#1b2a41' -font "$BOLD" -pointsize 14 -annotate +140+81 'FW-EDGE' \
  -font "$SANS" -pointsize 12 -annotate +140+100 'Public address' -annotate +140+118 '203.0.113.10' \
  -fill '#d7ecd9' -stroke '#2e7d32' -strokewidth 2 -draw 'roundrectangle 275,65 385,125 6,6' -stroke none \
  -fill '#1b2a41' -font "$BOLD" -pointsize 14 -annotate +285+88 'SW-CORE' \
  -font "$SANS" -pointsize 12 -annotate +285+110 '10.10.5.1 (gw)' \
  -fill '#ffffff' -stroke '#5a6b82' -strokewidth 2 \
  -draw 'rectangle 20,160 120,210' -draw 'rectangle 130,160 230,210' -draw 'rectangle 240,160 340,210' -stroke none \
  -fill '#1b2a41' -font "$SANS" -pointsize 12 \
  -annotate +29+180 'PC-SALES1' -annotate +139+180 'PC-SALES2' -annotate +249+180 'PC-FRONT' \
  -annotate +29+200 '10.10.5.101' -annotate +139+200 '10.10.5.102' -annotate +249+200 '10.10.5.103' \
  -fill '#eef0f4' -stroke '#37474f' -strokewidth 2 -draw 'rectangle 440,36 722,222' -stroke none \
  -fill '#37474f' -font "$BOLD" -pointsize 13 -annotate +448+52 'Server rack (VLAN 5)' \
  -fill '#ffffff' -stroke '#37474f' -strokewidth 1 \
  -draw 'rectangle 448,58 714,100' -draw 'rectangle 448,116 714,158' -draw 'rectangle 448,174 714,216' -stroke none \
  -fill '#1b2a41' -font "$BOLD" -pointsize 14 \
  -annotate +456+76 'SRV-FILE' -annotate +456+134 'SRV-MAIL' -annotate +456+192 'SRV-APP' \
  -font "$MONO" -pointsize 14 \
  -annotate +600+76 '10.10.5.20' -annotate +600+134 '10.10.5.25' -annotate +600+192 '10.10.5.30' \
  -font "$SANS" -pointsize 12 \
  -annotate +456+94 'File shares, print queues' -annotate +456+152 'Mail (SMTP, IMAP)' -annotate +456+210 'Line-of-business app, web' \
  -fill '#1b2a41' -font "$BOLD" -pointsize 15 -annotate +12+252 'FW-EDGE  >  Port forwarding (destination 203.0.113.10)' \
  -fill '#1b2a41' -draw 'rectangle 8,262 722,292' \
  -fill '#ffffff' -font "$BOLD" -pointsize 13 \
  -annotate +16+282 'Rule' -annotate +66+282 'Ext. port' -annotate +146+282 'Protocol' \
  -annotate +222+282 'Forward to' -annotate +336+282 'Int. port' -annotate +416+282 'Description' -annotate +648+282 'Status' \
  -fill '#ffffff' -draw 'rectangle 8,292 722,457' \
  -fill '#e8eef6' -draw 'rectangle 8,325 722,358' -draw 'rectangle 8,391 722,424' \
  -stroke '#9aa7b8' -strokewidth 1 -fill none -draw 'rectangle 8,262 722,457' -stroke none \
  -fill '#1b2a41' -font "$MONO" -pointsize 14 \
  -annotate +22+313 '1' -annotate +70+313 '25'   -annotate +150+313 'TCP' -annotate +222+313 '10.10.5.25' -annotate +340+313 '25' \
  -annotate +22+346 '2' -annotate +70+346 '443'  -annotate +150+346 'TCP' -annotate +222+346 '10.10.5.30' -annotate +340+346 '443' \
  -annotate +22+379 '3' -annotate +70+379 '3389' -annotate +150+379 'TCP' -annotate +222+379 '10.10.5.20' -annotate +340+379 '3389' \
  -annotate +22+412 '4' -annotate +70+412 '22'   -annotate +150+412 'TCP' -annotate +222+412 '10.10.5.30' -annotate +340+412 '22' \
  -annotate +22+445 '5' -annotate +70+445 '143'  -annotate +150+445 'TCP' -annotate +222+445 '10.10.5.25' -annotate +340+445 '143' \
  -font "$SANS" -pointsize 14 \
  -annotate +416+313 'Inbound mail from Internet' \
  -annotate +416+346 'App portal (HTTPS)' \
  -annotate +416+379 'Remote admin: SRV-APP' \
  -annotate +416+412 'SFTP uploads: SRV-APP' \
  -annotate +416+445 'Staff mailbox access' \
  -fill '#2e7d32' -font "$BOLD" \
  -annotate +648+313 'Enabled' -annotate +648+346 'Enabled' -annotate +648+379 'Enabled' \
  -annotate +648+412 'Enabled' -annotate +648+445 'Enabled' \
  "$OUT/ex1_branch_network.png"

# ---------------------------------------------------------------------------
# 2. Connector identification chart (JPEG)
# ---------------------------------------------------------------------------
fit -size 800x500 xc:'#fbfaf6' \
  -font "$BOLD" -pointsize 22 -fill '#222222' -annotate +24+38 'Connectors found in the wiring closet (front views)' \
  -stroke '#bbbbbb' -strokewidth 2 -fill none \
  -draw 'rectangle 20,60 390,275' -draw 'rectangle 410,60 780,275' \
  -draw 'rectangle 20,290 390,485' -draw 'rectangle 410,290 780,485' -stroke none \
  -fill '#222222' -font "$BOLD" -pointsize 34 \
  -annotate +34+102 'A' -annotate +424+102 'B' -annotate +34+332 'C' -annotate +424+332 'D' \
  -fill '#d9e6f2' -stroke '#555555' -strokewidth 2 -draw 'rectangle 110,110 300,220' -stroke none \
  -fill '#c9a227' \
  -draw 'rectangle 125,120 133,160' -draw 'rectangle 146,120 154,160' -draw 'rectangle 167,120 175,160' \
  -draw 'rectangle 188,120 196,160' -draw 'rectangle 209,120 217,160' -draw 'rectangle 230,120 238,160' \
  -draw 'rectangle 251,120 259,160' -draw 'rectangle 272,120 280,160' \
  -fill '#b8c9da' -draw 'rectangle 170,220 240,240' \
  -fill '#333333' -font "$SANS" -pointsize 16 -annotate +110+262 '8 contacts, about 11.7 mm wide' \
  -fill '#d9e6f2' -stroke '#555555' -strokewidth 2 -draw 'rectangle 530,120 680,215' -stroke none \
  -fill '#c9a227' -draw 'rectangle 590,130 598,168' -draw 'rectangle 612,130 620,168' \
  -fill '#b8c9da' -draw 'rectangle 575,215 635,233' \
  -fill '#333333' -font "$SANS" -pointsize 16 -annotate +440+262 '6 positions, 2 contacts, 9.6 mm wide' \
  -fill '#c0c0c0' -stroke '#555555' -strokewidth 2 \
  -draw 'polygon 205,330 262,363 262,428 205,461 148,428 148,363' -stroke none \
  -fill '#e6e6e6' -stroke '#555555' -strokewidth 2 -draw 'circle 205,395 205,355' -stroke none \
  -fill '#f5f5f5' -draw 'circle 205,395 205,375' \
  -fill '#8a6d1a' -draw 'circle 205,395 205,391' \
  -fill '#333333' -font "$SANS" -pointsize 16 -annotate +70+478 'Threaded nut, solid center conductor' \
  -fill '#e8e8e8' -stroke '#555555' -strokewidth 2 \
  -draw 'rectangle 520,345 585,420' -draw 'rectangle 600,345 665,420' -draw 'rectangle 505,420 680,440' -stroke none \
  -fill '#4a90d9' -draw 'circle 552,383 552,373' -draw 'circle 632,383 632,373' \
  -fill '#ffffff' -draw 'circle 552,383 552,379' -draw 'circle 632,383 632,379' \
  -fill '#999999' -draw 'rectangle 540,333 565,345' -draw 'rectangle 620,333 645,345' \
  -fill '#333333' -font "$SANS" -pointsize 16 -annotate +440+468 'Duplex pair, 1.25 mm ceramic ferrules' \
  -quality 85 "$OUT/ex1_connectors.jpg"

# ---------------------------------------------------------------------------
# 3. Firmware hardware monitor page
# ---------------------------------------------------------------------------
fit -size 800x500 xc:'#0a2a6b' \
  -fill '#c8d2e8' -draw 'rectangle 0,0 800,40' \
  -fill '#0a2a6b' -font "$MONOB" -pointsize 20 -annotate +220+28 'Firmware Setup Utility - Monitor' \
  -fill '#ffffff' -font "$MONOB" -pointsize 20 -annotate +40+80 'PC Health Status' \
  -stroke '#8fa3cc' -strokewidth 1 -draw 'line 40,92 560,92' -stroke none \
  -font "$MONO" -pointsize 19 -fill '#ffffff' \
  -annotate +40+130 'CPU Temperature' -annotate +40+165 'System Temperature' \
  -annotate +40+200 'CPU_FAN Speed' -annotate +40+235 'SYS_FAN1 Speed' -annotate +40+270 'SYS_FAN2 Speed' \
  -annotate +40+315 'Vcore' -annotate +40+350 '+12V' -annotate +40+385 '+5V' -annotate +40+420 '+3.3V' \
  -fill '#ff6b6b' -font "$MONOB" -annotate +330+130 '97 C / 207 F' -annotate +330+200 '0 RPM' \
  -fill '#ffff66' -font "$MONO" \
  -annotate +330+165 '38 C / 100 F' -annotate +330+235 '1184 RPM' -annotate +330+270 '1172 RPM' \
  -annotate +330+315 '1.232 V' -annotate +330+350 '12.096 V' -annotate +330+385 '5.040 V' -annotate +330+420 '3.344 V' \
  -fill '#ffffff' -annotate +40+465 'CPU Shutdown Temperature' -fill '#ffff66' -annotate +330+465 '100 C' \
  -fill '#153a85' -draw 'rectangle 580,60 785,490' \
  -fill '#c8d2e8' -font "$SANS" -pointsize 15 \
  -annotate +592+90 'Item help' \
  -annotate +592+125 'Values are read' -annotate +592+147 'from the board' -annotate +592+169 'sensors every' -annotate +592+191 '2 seconds.' \
  -annotate +592+235 'F10: Save & Exit' -annotate +592+260 'ESC: Back' \
  "$OUT/ex1_hwmonitor.png"

# ---------------------------------------------------------------------------
# 4. RAID controller status page
# ---------------------------------------------------------------------------
fit -size 800x480 xc:'#ffffff' \
  -fill '#263238' -draw 'rectangle 0,0 800,46' \
  -fill '#ffffff' -font "$BOLD" -pointsize 20 -annotate +20+31 'Storage Controller Manager  -  Logical drives' \
  -fill '#263238' -font "$BOLD" -pointsize 18 -annotate +24+88 'Logical drive: DATA01' \
  -font "$SANS" -pointsize 17 \
  -annotate +24+120 'RAID level:' -annotate +200+120 'RAID 5' \
  -annotate +24+148 'Capacity:' -annotate +200+148 '8.0 TB (3 x 4.0 TB members)' \
  -annotate +24+176 'Status:' -fill '#e65100' -font "$BOLD" -annotate +200+176 'DEGRADED' \
  -fill '#263238' -font "$SANS" -annotate +24+204 'Volume:' -annotate +200+204 'D:  (online, read/write)' \
  -fill '#263238' -font "$BOLD" -pointsize 18 -annotate +24+250 'Physical disks' \
  -fill '#eceff1' -draw 'rectangle 20,262 780,296' \
  -fill '#263238' -font "$BOLD" -pointsize 17 \
  -annotate +32+286 'Port' -annotate +110+286 'Model' -annotate +360+286 'Size' -annotate +470+286 'State' -annotate +620+286 'Member of' \
  -font "$SANS" -pointsize 17 \
  -annotate +40+328 '0' -annotate +110+328 'NAS HDD 4TB 7200' -annotate +360+328 '4.0 TB' -annotate +620+328 'DATA01' \
  -annotate +40+366 '1' -annotate +110+366 'NAS HDD 4TB 7200' -annotate +360+366 '4.0 TB' -annotate +620+366 'DATA01' \
  -annotate +40+404 '2' -annotate +110+404 'NAS HDD 4TB 7200' -annotate +360+404 '4.0 TB' -annotate +620+404 'DATA01' \
  -fill '#2e7d32' -font "$BOLD" -annotate +470+328 'Online' -annotate +470+404 'Online' \
  -fill '#c62828' -annotate +470+366 'Failed' \
  -stroke '#cfd8dc' -strokewidth 1 -draw 'line 20,343 780,343' -draw 'line 20,381 780,381' -draw 'line 20,419 780,419' -stroke none \
  -fill '#546e7a' -font "$SANS" -pointsize 15 -annotate +24+455 'Event: Port 1 removed from DATA01 (media errors). No hot spare assigned.' \
  "$OUT/ex1_raid_status.png"

# ---------------------------------------------------------------------------
# 5. Power supply rating label (JPEG)
# ---------------------------------------------------------------------------
fit -size 800x500 xc:'#9ea3a8' \
  -fill '#e9ebed' -stroke '#555555' -strokewidth 2 -draw 'roundrectangle 30,25 770,475 10,10' -stroke none \
  -fill '#111111' -font "$BOLD" -pointsize 24 -annotate +52+66 'ATX POWER SUPPLY    MODEL PX-450B' \
  -font "$SANS" -pointsize 17 -annotate +52+96 'AC INPUT: 100-240V ~  6A  50/60Hz' \
  -stroke '#111111' -strokewidth 2 -fill none -draw 'rectangle 50,112 750,232' \
  -draw 'line 50,150 750,150' -draw 'line 50,190 750,190' \
  -draw 'line 190,112 190,232' -draw 'line 300,112 300,190' -draw 'line 410,112 410,232' \
  -draw 'line 520,112 520,232' -draw 'line 630,112 630,232' -stroke none \
  -fill '#111111' -font "$BOLD" -pointsize 17 \
  -annotate +62+138 'DC OUTPUT' -annotate +220+138 '+3.3V' -annotate +335+138 '+5V' -annotate +440+138 '+12V' \
  -annotate +550+138 '-12V' -annotate +650+138 '+5Vsb' \
  -annotate +62+178 'MAX LOAD' -font "$SANS" \
  -annotate +225+178 '20A' -annotate +335+178 '20A' -annotate +440+178 '37A' -annotate +550+178 '0.3A' -annotate +655+178 '2.5A' \
  -font "$BOLD" -annotate +62+218 'MAX POWER' -font "$SANS" \
  -annotate +215+218 '120W combined' -annotate +440+218 '444W' -annotate +550+218 '3.6W' -annotate +655+218 '12.5W' \
  -fill '#111111' -font "$BOLD" -pointsize 22 -annotate +52+272 'TOTAL CONTINUOUS POWER: 450W' \
  -font "$BOLD" -pointsize 18 -annotate +52+312 'CABLES (fixed, non-modular):' \
  -font "$SANS" -pointsize 17 \
  -annotate +70+342 '1 x 20+4-pin ATX main' \
  -annotate +70+368 '1 x 4+4-pin CPU (EPS12V)' \
  -annotate +70+394 '1 x 6+2-pin PCIe' \
  -annotate +420+342 '4 x SATA power' \
  -annotate +420+368 '2 x 4-pin peripheral (Molex)' \
  -font "$SANS" -pointsize 14 -fill '#333333' -annotate +52+450 'CAUTION: Hazardous voltage inside. No user-serviceable parts. Do not open the cover.' \
  -quality 85 "$OUT/ex1_psu_label.jpg"

# ---------------------------------------------------------------------------
# 6. Task Manager style process list
# ---------------------------------------------------------------------------
fit -size 800x470 xc:'#ffffff' \
  -fill '#f3f3f3' -draw 'rectangle 0,0 800,40' \
  -fill '#202020' -font "$SANS" -pointsize 18 -annotate +16+27 'Task Manager  -  Processes' \
  -fill '#fafafa' -draw 'rectangle 0,50 800,86' \
  -fill '#202020' -font "$BOLD" -pointsize 16 \
  -annotate +16+74 'Name' -annotate +330+74 'CPU' -annotate +440+74 'Memory' -annotate +570+74 'Network' -annotate +690+74 'GPU' \
  -fill '#ffe5b4' -draw 'rectangle 0,90 800,124' \
  -fill '#202020' -font "$SANS" -pointsize 16 \
  -annotate +16+113 'wincfgsvc.exe' -annotate +330+113 '96.8%' -annotate +440+113 '2,310 MB' -annotate +570+113 '0.1 Mbps' -annotate +690+113 '88%' \
  -annotate +16+151 'msedge.exe' -annotate +330+151 '1.2%' -annotate +440+151 '412 MB' -annotate +570+151 '0.3 Mbps' -annotate +690+151 '1%' \
  -annotate +16+189 'OUTLOOK.EXE' -annotate +330+189 '0.4%' -annotate +440+189 '186 MB' -annotate +570+189 '0.1 Mbps' -annotate +690+189 '0%' \
  -annotate +16+227 'explorer.exe' -annotate +330+227 '0.2%' -annotate +440+227 '94 MB' -annotate +570+227 '0 Mbps' -annotate +690+227 '0%' \
  -annotate +16+265 'MsMpEng.exe' -annotate +330+265 '0.1%' -annotate +440+265 '138 MB' -annotate +570+265 '0 Mbps' -annotate +690+265 '0%' \
  -stroke '#e0e0e0' -strokewidth 1 -draw 'line 0,128 800,128' -draw 'line 0,166 800,166' -draw 'line 0,204 800,204' -draw 'line 0,242 800,242' -draw 'line 0,280 800,280' -stroke none \
  -fill '#202020' -font "$BOLD" -pointsize 17 -annotate +16+322 'Details: wincfgsvc.exe' \
  -font "$MONO" -pointsize 15 \
  -annotate +16+352 'Path     C:\\Users\\jmarsh\\AppData\\Roaming\\wincfg\\wincfgsvc.exe' \
  -annotate +16+378 'Started  at every logon (Run key, current user)' \
  -annotate +16+404 'Remote   stratum+tcp://pool.hashfarm.example:3333  ESTABLISHED' \
  -annotate +16+430 'Args     --algo randomx --threads 8 --donate-level 1' \
  -fill '#666666' -font "$SANS" -pointsize 14 -annotate +16+458 'Fan noise reported by user; no files renamed or missing; no pop-up messages.' \
  "$OUT/ex1_task_manager.png"

# ---------------------------------------------------------------------------
# 7. Change request form
# ---------------------------------------------------------------------------
fit -size 800x500 xc:'#ffffff' \
  -fill '#3949ab' -draw 'rectangle 0,0 800,44' \
  -fill '#ffffff' -font "$BOLD" -pointsize 20 -annotate +18+30 'Change Request CR-2291' \
  -font "$SANS" -pointsize 16 -annotate +560+30 'State: Returned' \
  -fill '#1a237e' -font "$BOLD" -pointsize 16 \
  -annotate +20+80 'Requested by' -annotate +20+112 'Summary' -annotate +20+172 'Reason' \
  -annotate +20+214 'Systems affected' -annotate +20+246 'Risk' -annotate +20+278 'Schedule' \
  -annotate +20+310 'Test results' -annotate +20+372 'Backout plan' -annotate +20+412 'User notice' \
  -fill '#212121' -font "$SANS" -pointsize 16 \
  -annotate +200+80 'D. Okafor, Infrastructure team' \
  -annotate +200+112 'Upgrade firmware on core switch SW-CORE-01' \
  -annotate +200+134 'from version 16.9.4 to 17.3.1' \
  -annotate +200+172 'Vendor advisory: fixes port flapping defect' \
  -annotate +200+214 'All wired users at head office' \
  -annotate +200+246 'Medium' \
  -annotate +200+278 'Saturday 22:00 - 23:30 (maintenance window)' \
  -annotate +200+310 'Upgrade completed on lab switch SW-LAB-02;' \
  -annotate +200+332 'all ports passed traffic for 48 hours' \
  -annotate +200+412 'Email to all staff scheduled for Thursday' \
  -fill '#f5f5f5' -stroke '#bdbdbd' -strokewidth 1 -draw 'rectangle 196,354 780,384' -stroke none \
  -fill '#9e9e9e' -font "$SANS-Oblique" -pointsize 16 -annotate +206+375 '(empty)' \
  -fill '#fff3e0' -draw 'rectangle 0,440 800,500' \
  -fill '#e65100' -font "$BOLD" -pointsize 16 -annotate +20+466 'Board comment:' \
  -fill '#212121' -font "$SANS" -pointsize 16 -annotate +170+466 'Not approved in current form. Please resubmit' \
  -annotate +170+488 'when the request is complete.' \
  "$OUT/ex1_change_request.png"

# ---------------------------------------------------------------------------
# 8. Exploded view of a 2-in-1 laptop display assembly
# ---------------------------------------------------------------------------
fit -size 800x500 xc:'#ffffff' \
  -fill '#222222' -font "$BOLD" -pointsize 21 -annotate +20+34 '2-in-1 laptop display assembly (exploded view)' \
  -fill '#b0bec5' -stroke '#546e7a' -strokewidth 2 -draw 'polygon 370,185 560,125 560,365 370,425' -stroke none \
  -fill '#f0f0f0' -stroke '#888888' -strokewidth 2 -draw 'polygon 260,170 450,110 450,350 260,410' -stroke none \
  -fill '#ffd54f' -stroke '#b28704' -strokewidth 1 -draw 'polygon 260,400 450,340 450,352 260,412' -stroke none \
  -fill '#3b3f58' -stroke '#222222' -strokewidth 2 -draw 'polygon 150,155 340,95 340,335 150,395' -stroke none \
  -fill '#dff1ff' -stroke '#4a6d8c' -strokewidth 2 -draw 'polygon 40,140 230,80 230,320 40,380' -stroke none \
  -stroke '#7fb0dc' -strokewidth 1 \
  -draw 'line 78,128 78,368' -draw 'line 116,116 116,356' -draw 'line 154,104 154,344' -draw 'line 192,92 192,332' \
  -draw 'line 40,188 230,128' -draw 'line 40,236 230,176' -draw 'line 40,284 230,224' -draw 'line 40,332 230,272' -stroke none \
  -fill '#222222' -font "$BOLD" -pointsize 30 \
  -annotate +120+430 '1' -annotate +230+445 '2' -annotate +340+460 '3' -annotate +450+475 '4' \
  -stroke '#cccccc' -strokewidth 1 -fill '#fafafa' -draw 'rectangle 580,95 795,400' -stroke none \
  -fill '#222222' -font "$BOLD" -pointsize 16 -annotate +590+122 'Layers, front to back' \
  -font "$SANS" -pointsize 16 \
  -annotate +597+160 '1  Cover glass with' -annotate +620+180 'bonded sensor grid' \
  -annotate +597+218 '2  LCD panel' \
  -annotate +597+256 '3  Light guide with' -annotate +620+276 'LED strip (yellow)' \
  -annotate +597+314 '4  Lid shell' -annotate +620+334 '(rear cover)' \
  "$OUT/ex1_lid_layers.png"

# ---------------------------------------------------------------------------
# 9. Virtual machine settings panel
# ---------------------------------------------------------------------------
fit -size 800x500 xc:'#f2f4f7' \
  -fill '#ffffff' -stroke '#c5ccd6' -strokewidth 1 -draw 'rectangle 10,10 790,490' -stroke none \
  -fill '#2d3e50' -draw 'rectangle 10,10 790,50' \
  -fill '#ffffff' -font "$BOLD" -pointsize 19 -annotate +24+37 'Virtual machine settings  -  WIN11-PILOT' \
  -fill '#e8edf3' -draw 'rectangle 10,50 230,490' \
  -fill '#2d3e50' -font "$SANS" -pointsize 17 \
  -annotate +24+84 'Hardware' -annotate +24+118 'Processors' -annotate +24+148 'Memory' -annotate +24+178 'Hard disk' \
  -annotate +24+208 'Firmware' -annotate +24+238 'Security' -annotate +24+268 'Network' -annotate +24+298 'Display' \
  -fill '#2d3e50' -font "$BOLD" -pointsize 17 -annotate +250+84 'Summary' \
  -stroke '#dde3ea' -strokewidth 1 -draw 'line 250,96 775,96' -stroke none \
  -font "$SANS" -pointsize 17 -fill '#333333' \
  -annotate +250+128 'Guest operating system' -annotate +520+128 'Windows 11 (64-bit)' \
  -annotate +250+162 'Virtual processors' -annotate +520+162 '2' \
  -annotate +250+196 'Memory' -annotate +520+196 '8192 MB' \
  -annotate +250+230 'Virtual disk' -annotate +520+230 '80 GB (thin)' \
  -annotate +250+264 'Firmware type' -annotate +520+264 'UEFI' \
  -annotate +250+298 'Secure Boot' -annotate +520+298 'Enabled' \
  -annotate +250+332 'Trusted Platform Module' -fill '#b00020' -annotate +520+332 'Not present' \
  -fill '#333333' -annotate +250+366 'Network adapter' -annotate +520+366 'NAT' \
  -annotate +250+400 'Video memory' -annotate +520+400 '128 MB' \
  -fill '#fdecea' -draw 'rectangle 250,412 775,484' \
  -fill '#b00020' -font "$BOLD" -pointsize 16 -annotate +262+432 'Windows Setup:  This PC can'"'"'t run Windows 11' \
  -fill '#333333' -font "$SANS" -pointsize 15 -annotate +262+454 'This PC doesn'"'"'t meet the minimum system requirements' \
  -annotate +262+474 'to install this version of Windows.' \
  "$OUT/ex1_vm_settings.png"

# Keep the PNGs small: an indexed palette is plenty for flat drawings.
for f in "$OUT"/ex1_*.png; do
  convert "$f" -strip +dither -colors 128 PNG8:"$f"
done

echo "ex1 exhibits written to $OUT"
