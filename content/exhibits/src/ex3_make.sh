#!/bin/sh
# Regenerates the exam 3 exhibit pictures (ex3_*) in content/exhibits/.
# Needs ImageMagick 6 (convert) and the DejaVu fonts. Run from any folder.
set -e
OUT="$(cd "$(dirname "$0")/.." && pwd)"
# Draws one picture. A canvas larger than the full edition's exhibit box
# (729 x 473) is drawn scaled down to fit it, text included.
fit() { python3 "$OUT/src/fit_convert.py" 729x473 "$@"; }
SANS=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
MONO=DejaVu-Sans-Mono
MONOB=DejaVu-Sans-Mono-Bold

# ---------------------------------------------------------------------------
# 1. SOHO router port-forwarding page (PNG)
fit -size 800x500 xc:'#eef1f5' \
  -fill '#1f3a5f' -draw 'rectangle 0,0 800,54' \
  -fill white -font $BOLD -pointsize 20 -annotate +18+35 'NetHaven AX1800  -  Router Administration' \
  -fill '#dfe5ec' -draw 'rectangle 0,54 170,500' \
  -fill '#2b2b2b' -font $SANS -pointsize 16 \
  -annotate +16+90 'Status' -annotate +16+120 'Network' -annotate +16+150 'Wireless' \
  -fill '#1f3a5f' -draw 'rectangle 0,162 170,190' -fill white -font $BOLD -annotate +16+182 'Advanced' \
  -fill '#2b2b2b' -font $SANS -annotate +30+214 'Port Forwarding' -annotate +30+242 'DMZ' \
  -annotate +30+270 'UPnP' -annotate +16+300 'Security' -annotate +16+330 'System' \
  -fill '#1f3a5f' -font $BOLD -pointsize 22 -annotate +190+92 'Port Forwarding' \
  -fill '#444444' -font $SANS -pointsize 15 -annotate +190+118 'Router LAN address: 192.168.0.1 / 255.255.255.0' \
  -fill white -stroke '#b8c2cc' -draw 'rectangle 190,134 785,300' -stroke none \
  -fill '#c9d4e0' -draw 'rectangle 191,135 784,170' \
  -fill '#1a1a1a' -font $BOLD -pointsize 15 \
  -annotate +198+158 'Service' -annotate +330+158 'Ext. port' -annotate +425+158 'Internal IP' \
  -annotate +560+158 'Int. port' -annotate +645+158 'Proto' -annotate +712+158 'Enabled' \
  -font $MONO -pointsize 15 \
  -annotate +198+200 'CamViewer' -annotate +340+200 '8443' -annotate +425+200 '192.168.0.40' \
  -annotate +575+200 '443' -annotate +650+200 'TCP' -fill '#1b7d2f' -font $BOLD -annotate +722+200 'Yes' \
  -fill '#1a1a1a' -font $MONO \
  -annotate +198+240 'WebServer' -annotate +340+240 '80' -annotate +425+240 '192.168.0.25' \
  -annotate +575+240 '80' -annotate +650+240 'TCP' -fill '#1b7d2f' -font $BOLD -annotate +722+240 'Yes' \
  -fill '#1a1a1a' -font $MONO \
  -annotate +198+280 'WebServer-TLS' -annotate +340+280 '443' -annotate +425+280 '192.168.0.25' \
  -annotate +575+280 '443' -annotate +650+280 'TCP' -fill '#b3261e' -font $BOLD -annotate +722+280 'No' \
  -stroke '#dde3ea' -draw 'line 191,215 784,215' -draw 'line 191,255 784,255' -stroke none \
  -fill '#1a1a1a' -font $SANS -pointsize 16 \
  -annotate +190+340 'DMZ host:  Disabled' -annotate +190+370 'UPnP:  Disabled' \
  -annotate +190+400 'WAN address:  203.0.113.58 (from ISP)' \
  -fill '#1f3a5f' -draw 'roundrectangle 190,430 300,465 6,6' \
  -fill white -font $BOLD -pointsize 16 -annotate +222+454 'Save' \
  -depth 8 "$OUT/ex3_router_portfwd.png"

# ---------------------------------------------------------------------------
# 3. Event log excerpt (JPEG)
fit -size 800x500 xc:white \
  -fill '#f0f0f0' -draw 'rectangle 0,0 800,32' \
  -fill '#1a1a1a' -font $SANS -pointsize 15 -annotate +12+22 'Event Viewer  >  Windows Logs  >  System' \
  -fill '#e3ecf7' -draw 'rectangle 0,32 800,60' \
  -fill '#1a1a1a' -font $BOLD -pointsize 14 \
  -annotate +12+52 'Level' -annotate +110+52 'Date and Time' -annotate +300+52 'Source' \
  -annotate +560+52 'Event ID' \
  -font $SANS -pointsize 14 \
  -annotate +12+84 'Information' -annotate +110+84 '03/11  01:58:02' -annotate +300+84 'EventLog' -annotate +560+84 '6005' \
  -fill '#cce4ff' -draw 'rectangle 0,94 800,120' -fill '#1a1a1a' \
  -fill '#b3261e' -annotate +12+112 'Error' -fill '#1a1a1a' -annotate +110+112 '03/11  02:00:04' \
  -annotate +300+112 'Service Control Manager' -annotate +560+112 '7038' \
  -fill '#b3261e' -annotate +12+142 'Error' -fill '#1a1a1a' -annotate +110+142 '03/11  02:00:04' \
  -annotate +300+142 'Service Control Manager' -annotate +560+142 '7000' \
  -annotate +12+172 'Information' -annotate +110+172 '03/11  02:00:31' -annotate +300+172 'Time-Service' -annotate +560+172 '37' \
  -stroke '#9a9a9a' -draw 'line 0,188 800,188' -stroke none \
  -fill '#f7f7f7' -draw 'rectangle 0,189 800,500' \
  -fill '#1a1a1a' -font $BOLD -pointsize 15 -annotate +12+214 'Event 7038, Service Control Manager' \
  -font $SANS -pointsize 15 -interline-spacing 5 -annotate +12+246 \
'The NightlyBackup service was unable to log on as CORP\\svc_backup with the
currently configured password due to the following error:
The user name or password is incorrect.

To ensure that the service is configured properly, use the Services
snap-in in Microsoft Management Console (MMC).' \
  -font $MONO -pointsize 14 -interline-spacing 3 -annotate +12+404 \
'Log Name:  System            Logged:   03/11 02:00:04
Source:    Service Control Manager      Level:  Error
Event ID:  7038              Computer: FS01.corp.local' \
  -quality 88 "$OUT/ex3_event_log.jpg"

# ---------------------------------------------------------------------------
# 4. Video output ports on a graphics card bracket (PNG)
fit -size 800x420 xc:white \
  -fill '#1a1a1a' -font $BOLD -pointsize 20 -annotate +20+36 'Graphics card rear bracket (ports labeled A-D)' \
  -fill '#c7cbd1' -stroke '#8a9099' -strokewidth 2 -draw 'roundrectangle 20,70 780,300 10,10' -strokewidth 1 \
  -fill '#2d5fb8' -stroke '#173b7a' -draw 'polygon 45,130 205,130 190,220 60,220' -stroke none \
  -fill '#e6e6e6' \
  -draw 'circle 70,152 74,152' -draw 'circle 97,152 101,152' -draw 'circle 125,152 129,152' -draw 'circle 153,152 157,152' -draw 'circle 180,152 184,152' \
  -draw 'circle 80,176 84,176' -draw 'circle 106,176 110,176' -draw 'circle 125,176 129,176' -draw 'circle 144,176 148,176' -draw 'circle 170,176 174,176' \
  -draw 'circle 85,200 89,200' -draw 'circle 107,200 111,200' -draw 'circle 125,200 129,200' -draw 'circle 143,200 147,200' -draw 'circle 165,200 169,200' \
  -fill '#fafafa' -stroke '#555555' -draw 'rectangle 235,130 425,220' -stroke none \
  -fill '#333333' \
  -draw 'rectangle 250,150 258,156' -draw 'rectangle 268,150 276,156' -draw 'rectangle 286,150 294,156' -draw 'rectangle 304,150 312,156' -draw 'rectangle 322,150 330,156' -draw 'rectangle 340,150 348,156' -draw 'rectangle 358,150 366,156' -draw 'rectangle 376,150 384,156' \
  -draw 'rectangle 250,172 258,178' -draw 'rectangle 268,172 276,178' -draw 'rectangle 286,172 294,178' -draw 'rectangle 304,172 312,178' -draw 'rectangle 322,172 330,178' -draw 'rectangle 340,172 348,178' -draw 'rectangle 358,172 366,178' -draw 'rectangle 376,172 384,178' \
  -draw 'rectangle 250,194 258,200' -draw 'rectangle 268,194 276,200' -draw 'rectangle 286,194 294,200' -draw 'rectangle 304,194 312,200' -draw 'rectangle 322,194 330,200' -draw 'rectangle 340,194 348,200' -draw 'rectangle 358,194 366,200' -draw 'rectangle 376,194 384,200' \
  -draw 'rectangle 396,171 414,179' \
  -draw 'rectangle 398,153 404,159' -draw 'rectangle 406,153 412,159' -draw 'rectangle 398,191 404,197' -draw 'rectangle 406,191 412,197' \
  -fill '#202020' -draw 'polygon 455,150 595,150 595,178 580,198 470,198 455,178' \
  -fill '#9a9a9a' -draw 'rectangle 472,166 578,176' \
  -fill '#202020' -draw 'polygon 625,150 760,150 760,176 738,198 625,198' \
  -fill '#9a9a9a' -draw 'rectangle 642,166 740,176' \
  -fill '#1a1a1a' -font $BOLD -pointsize 30 \
  -annotate +113+270 'A' -annotate +318+270 'B' -annotate +515+270 'C' -annotate +682+270 'D' \
  -font $SANS -pointsize 16 -fill '#333333' \
  -annotate +20+345 'Drawings are not to scale; each port is shown face-on.' \
  -depth 8 "$OUT/ex3_video_ports.png"

# ---------------------------------------------------------------------------
# 5. Virtual switches on a workstation hypervisor (GIF)
fit -size 800x500 xc:white \
  -fill '#1a1a1a' -font $BOLD -pointsize 18 -annotate +20+30 'Office LAN 192.168.10.0/24' \
  -stroke '#1a1a1a' -strokewidth 3 -draw 'line 40,60 760,60' -strokewidth 1 \
  -draw 'line 110,60 110,90' -draw 'line 640,60 640,90' -stroke none \
  -fill '#e8eef7' -stroke '#1a1a1a' -draw 'rectangle 40,90 190,140' -draw 'rectangle 560,90 720,140' -stroke none \
  -fill '#1a1a1a' -font $SANS -pointsize 15 \
  -annotate +52+112 'Router / gateway' -annotate +52+132 '192.168.10.1' \
  -annotate +572+112 'Coworker PC' -annotate +572+132 '192.168.10.64' \
  -fill '#f6f6f6' -stroke '#1a1a1a' -strokewidth 2 -draw 'rectangle 30,160 770,485' -strokewidth 1 -stroke none \
  -fill '#1a1a1a' -font $BOLD -pointsize 16 -annotate +44+186 'Host PC' \
  -stroke '#1a1a1a' -strokewidth 2 -draw 'line 400,60 400,195' \
  -draw 'line 310,212 160,212' -draw 'line 160,212 160,250' -draw 'line 400,228 400,250' \
  -draw 'line 160,310 160,360' -draw 'line 400,310 400,360' -draw 'line 640,310 640,360' -strokewidth 1 \
  -fill '#fff3d6' -draw 'rectangle 310,195 490,228' -stroke none \
  -fill '#1a1a1a' -font $SANS -pointsize 14 -annotate +318+217 'Host NIC 192.168.10.50' \
  -fill '#dff0e0' -stroke '#1a1a1a' \
  -draw 'rectangle 50,250 270,310' -draw 'rectangle 290,250 510,310' -draw 'rectangle 530,250 750,310' -stroke none \
  -fill '#1a1a1a' -font $BOLD -pointsize 15 \
  -annotate +60+272 'vSwitch "NAT"' -annotate +300+272 'vSwitch "External"' -annotate +540+272 'vSwitch "Private"' \
  -font $SANS -pointsize 14 \
  -annotate +60+296 'Host translates 10.0.2.0/24' -annotate +300+296 'Bridged to host NIC' -annotate +540+296 'No uplink (VMs only)' \
  -fill '#e6e0f5' -stroke '#1a1a1a' \
  -draw 'rectangle 70,360 250,440' -draw 'rectangle 310,360 490,440' -draw 'rectangle 550,360 730,440' -stroke none \
  -fill '#1a1a1a' -font $BOLD -pointsize 16 -annotate +80+385 'VM-A' -annotate +320+385 'VM-B' -annotate +560+385 'VM-C' \
  -font $MONO -pointsize 14 \
  -annotate +80+410 'IP 10.0.2.15' -annotate +80+430 'GW 10.0.2.2' \
  -annotate +320+410 'IP 192.168.10.71' -annotate +320+430 'GW 192.168.10.1' \
  -annotate +560+410 'IP 172.16.5.10' -annotate +560+430 'GW (none)' \
  +dither -colors 32 "$OUT/ex3_vm_network.gif"

# ---------------------------------------------------------------------------
# 6. MDM compliance record for a phone (PNG)
fit -size 800x480 xc:'#f4f6f8' \
  -fill '#22303c' -draw 'rectangle 0,0 800,50' \
  -fill white -font $BOLD -pointsize 19 -annotate +18+33 'FleetPoint MDM  -  Devices  >  SALES-PH-014' \
  -fill white -stroke '#c9d1d9' -draw 'rectangle 20,70 780,460' -stroke none \
  -fill '#1a1a1a' -font $SANS -pointsize 16 \
  -annotate +40+104 'Owner:  J. Ortega (Sales)' -annotate +420+104 'Enrolled:  corporate-owned' \
  -annotate +40+132 'Model:  smartphone, 128 GB' -annotate +420+132 'Last check-in:  12 minutes ago' \
  -stroke '#d0d7de' -draw 'line 40,150 760,150' -stroke none \
  -font $BOLD -pointsize 17 -annotate +40+182 'Compliance policy: Sales mobile baseline' \
  -font $BOLD -pointsize 15 -fill '#57606a' -annotate +40+214 'Rule' -annotate +380+214 'Device reports' -annotate +620+214 'Result' \
  -fill '#1a1a1a' -font $SANS -pointsize 16 \
  -annotate +40+246 'OS version 17.0 or later' -annotate +380+246 '17.5' \
  -annotate +40+278 'Screen lock passcode, 6+ digits' -annotate +380+278 '6 digits' \
  -annotate +40+310 'Storage encryption' -annotate +380+310 'On' \
  -annotate +40+342 'Device not jailbroken or rooted' -annotate +380+342 'Jailbreak detected' \
  -annotate +40+374 'Managed mail app installed' -annotate +380+374 'Installed' \
  -fill '#1b7d2f' -font $BOLD \
  -annotate +620+246 'Pass' -annotate +620+278 'Pass' -annotate +620+310 'Pass' -annotate +620+374 'Pass' \
  -fill '#b3261e' -annotate +620+342 'FAIL' \
  -fill '#fde8e7' -stroke '#b3261e' -draw 'rectangle 40,395 760,440' -stroke none \
  -fill '#b3261e' -font $BOLD -pointsize 16 -annotate +54+424 'Status: NOT COMPLIANT  -  corporate mail and VPN access blocked' \
  -depth 8 "$OUT/ex3_mdm_compliance.png"

# ---------------------------------------------------------------------------
# 7. UEFI setup, CPU configuration page (JPEG)
fit -size 800x480 xc:'#1d3f73' \
  -fill '#c0c0c0' -draw 'rectangle 0,0 800,34' \
  -fill '#1d3f73' -font $MONOB -pointsize 17 -annotate +210+24 'UEFI Setup Utility  v2.21' \
  -fill '#ffffff' -font $MONO -pointsize 16 \
  -annotate +20+64 'Main    Advanced    Boot    Security    Save & Exit' \
  -fill '#c0c0c0' -draw 'rectangle 92,48 196,72' -fill '#1d3f73' -font $MONOB -annotate +102+64 'Advanced' \
  -stroke '#7f9cc7' -fill none -draw 'rectangle 14,84 560,466' -draw 'rectangle 570,84 786,466' -stroke none \
  -fill '#ffffff' -font $MONOB -pointsize 16 -annotate +30+112 'CPU Configuration' \
  -font $MONO -pointsize 16 \
  -annotate +30+150 'Processor             Intel Core i7, 8 cores' \
  -annotate +30+180 'Hyper-Threading       [Enabled]' \
  -annotate +30+210 'Intel Virtualization' -annotate +30+230 '  Technology (VT-x)   [Disabled]' \
  -annotate +30+260 'VT-d                  [Disabled]' \
  -annotate +30+290 'Execute Disable Bit   [Enabled]' \
  -annotate +30+320 'Turbo Boost           [Enabled]' \
  -fill '#ffffff' -font $MONOB -annotate +30+366 'Trusted Computing' \
  -font $MONO \
  -annotate +30+400 'TPM 2.0 Device        [Enabled]' \
  -annotate +30+430 'Secure Boot           [Enabled]' \
  -fill '#ffe680' -font $MONO -pointsize 15 \
  -annotate +582+112 'Help' \
  -fill '#ffffff' -pointsize 14 -interline-spacing 3 -annotate +582+140 \
'Select a setting
with arrow keys.

Enter: change
F9:    defaults
F10:   save & exit
Esc:   back' \
  -quality 90 "$OUT/ex3_uefi_cpu.jpg"

# ---------------------------------------------------------------------------
# 8. Phone battery usage screen (JPEG)
fit -size 460x500 xc:'#ffffff' \
  -fill '#111111' -font $BOLD -pointsize 15 -annotate +20+24 '07:42' -annotate +380+24 '23%' \
  -font $BOLD -pointsize 24 -annotate +20+66 'Battery' \
  -fill '#555555' -font $SANS -pointsize 15 -annotate +20+96 'Since full charge (last 11 hours, mostly idle)' \
  -fill '#eeeeee' -draw 'rectangle 20,110 440,150' \
  -fill '#111111' -font $BOLD -pointsize 15 -annotate +30+136 'App' -annotate +300+136 'Usage' \
  -font $BOLD -pointsize 16 -annotate +30+180 'PhotoSync Cloud' -fill '#c0392b' -annotate +370+180 '46%%' \
  -fill '#555555' -font $SANS -pointsize 14 -annotate +30+200 'Screen 3 min  |  Background 9 h 40 min' \
  -fill '#111111' -font $BOLD -pointsize 16 -annotate +30+240 'Display' -annotate +370+240 '14%%' \
  -fill '#555555' -font $SANS -pointsize 14 -annotate +30+260 'Brightness: auto' \
  -fill '#111111' -font $BOLD -pointsize 16 -annotate +30+300 'Messages' -annotate +370+300 '8%%' \
  -fill '#555555' -font $SANS -pointsize 14 -annotate +30+320 'Screen 22 min  |  Background 4 min' \
  -fill '#111111' -font $BOLD -pointsize 16 -annotate +30+360 'Maps' -annotate +370+360 '5%%' \
  -fill '#555555' -font $SANS -pointsize 14 -annotate +30+380 'Screen 12 min  |  Background 0 min' \
  -fill '#111111' -font $BOLD -pointsize 16 -annotate +30+420 'Mail' -annotate +370+420 '4%%' \
  -fill '#555555' -font $SANS -pointsize 14 -annotate +30+440 'Screen 9 min  |  Background 6 min' \
  -fill '#555555' -font $SANS -pointsize 14 -annotate +30+480 'Battery health: 94%% maximum capacity' \
  -quality 90 "$OUT/ex3_battery_usage.jpg"

# ---------------------------------------------------------------------------
# 9. Browser certificate warning with certificate details (PNG)
fit -size 800x500 xc:white \
  -fill '#dee1e6' -draw 'rectangle 0,0 800,44' \
  -fill white -draw 'roundrectangle 60,8 740,36 12,12' \
  -fill '#c5221f' -font $BOLD -pointsize 15 -annotate +74+28 'Not secure' \
  -fill '#5f6368' -font $SANS -pointsize 15 -annotate +170+28 'https://hr.kestrelpoint.example/timesheets' \
  -fill '#c5221f' -draw 'polygon 60,90 88,90 74,66' -fill white -font $BOLD -pointsize 16 -annotate +70+87 '!' \
  -fill '#202124' -font $SANS -pointsize 26 -annotate +104+90 'Your connection is not private' \
  -fill '#3c4043' -font $SANS -pointsize 16 -interline-spacing 4 -annotate +60+128 \
'This server could not prove that it is hr.kestrelpoint.example.
Attackers might be trying to steal your information.' \
  -fill '#f8f9fa' -stroke '#9aa0a6' -draw 'rectangle 60,180 740,420' -stroke none \
  -fill '#202124' -font $BOLD -pointsize 17 -annotate +76+210 'Certificate Viewer' \
  -font $SANS -pointsize 16 \
  -annotate +76+248 'Issued to (Common Name):' -annotate +330+248 'mail.kestrelpoint.example' \
  -annotate +76+278 'Subject Alternative Names:' -annotate +330+278 'mail.kestrelpoint.example' \
  -annotate +76+308 'Issued by:' -annotate +330+308 'Kestrelpoint Issuing CA 02' \
  -annotate +76+338 'Chain status:' -annotate +330+338 'Valid, root CA trusted' \
  -annotate +76+368 'Valid from:' -annotate +330+368 'Jan 6, 2025' \
  -annotate +76+398 'Valid to:' -annotate +330+398 'Jan 6, 2028' \
  -fill '#1a73e8' -draw 'roundrectangle 60,440 226,478 6,6' \
  -fill white -font $BOLD -pointsize 15 -annotate +88+465 'Back to safety' \
  -fill '#5f6368' -font $SANS -pointsize 15 -annotate +600+465 'Advanced' \
  -depth 8 "$OUT/ex3_cert_warning.png"

echo "ex3 exhibits written to $OUT"
