#!/usr/bin/env bash
# Regenerates the exhibit pictures of question bank 2 (ex2_*.png / ex2_*.jpg).
# Needs ImageMagick 6 (convert) and the DejaVu fonts. Run from any folder.
set -euo pipefail
OUT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SANS=DejaVu-Sans; BOLD=DejaVu-Sans-Bold; MONO=DejaVu-Sans-Mono; MONOB=DejaVu-Sans-Mono-Bold
A=()
# txt X Y(baseline) SIZE COLOUR FONT TEXT
txt() { local s="${6//\\/\\\\}"; A+=(-stroke none -font "$5" -pointsize "$3" -fill "$4" -annotate "+$1+$2" "$s"); }
# rect X1 Y1 X2 Y2 FILL [STROKE]
rect() { A+=(-fill "$5" -stroke "${6:-none}" -strokewidth 1 -draw "rectangle $1,$2 $3,$4"); }
# line X1 Y1 X2 Y2 COLOUR [WIDTH]
line() { A+=(-stroke "$5" -strokewidth "${6:-1}" -draw "line $1,$2 $3,$4"); }
# lines X Y0 STEP SIZE COLOUR FONT LINE...
lines() {
  local x=$1 y=$2 step=$3 size=$4 col=$5 font=$6; shift 6
  local l t n
  for l in "$@"; do
    if [ -n "$l" ]; then   # leading spaces are dropped by -annotate: indent by monospace advance instead
      t="${l#"${l%%[! ]*}"}"; n=$(( ${#l} - ${#t} ))
      txt $((x + n * size * 602 / 1000)) "$y" "$size" "$col" "$font" "$t"
    fi
    y=$((y + step))
  done
}
# render SIZE BACKGROUND FILE [extra output options]
# A canvas larger than the full edition's exhibit box (729 x 473) is drawn
# scaled down to fit it, text included.
render() { local size=$1 bg=$2 file=$3; shift 3; python3 "$OUT/src/fit_convert.py" 729x473 -size "$size" "xc:$bg" "${A[@]}" "$@" -depth 8 "$OUT/$file"; A=(); }

# ---------------------------------------------------------------- ipconfig (PNG)
rect 0 0 799 31 '#dadada'
txt 12 22 15 '#202020' "$SANS" 'Command Prompt'
rect 0 32 799 459 '#0c0c0c'
lines 16 62 20 15 '#cccccc' "$MONO" \
  'C:\Users\mreyes>ipconfig /all' \
  '' \
  'Windows IP Configuration' \
  '' \
  '   Host Name . . . . . . . . . . . . : ACCT-PC14' \
  '   Primary Dns Suffix  . . . . . . . : corp.example' \
  '   Node Type . . . . . . . . . . . . : Hybrid' \
  '   IP Routing Enabled. . . . . . . . : No' \
  '' \
  'Ethernet adapter Ethernet:' \
  '' \
  '   Connection-specific DNS Suffix  . :' \
  '   Description . . . . . . . . . . . : Intel(R) Ethernet Connection I219-LM' \
  '   Physical Address. . . . . . . . . : 3C-52-82-6A-1F-07' \
  '   DHCP Enabled. . . . . . . . . . . : Yes' \
  '   Autoconfiguration Enabled . . . . : Yes' \
  '   Autoconfiguration IPv4 Address. . : 169.254.37.112(Preferred)' \
  '   Subnet Mask . . . . . . . . . . . : 255.255.0.0' \
  '   Default Gateway . . . . . . . . . :' \
  '   NetBIOS over Tcpip. . . . . . . . : Enabled'
render 800x460 '#0c0c0c' ex2_ipconfig.png

# ---------------------------------------------------------------- DNS zone (JPEG)
rect 0 0 799 43 '#2b5797'
txt 16 28 16 white "$BOLD" 'DNS Manager  >  Forward Lookup Zones  >  halvorsen-legal.example'
rect 0 56 799 86 '#dfe5ee'
for c in '16 Name' '112 Type' '180 TTL' '244 Data'; do txt ${c%% *} 77 15 '#1a1a1a' "$BOLD" "${c#* }"; done
y=86; i=0
while IFS='|' read -r n t ttl d; do
  [ $((i % 2)) -eq 1 ] && rect 0 "$y" 799 $((y + 30)) '#f1f4f9'
  txt 16 $((y + 20)) 14 '#111111' "$MONO" "$n"
  txt 112 $((y + 20)) 14 '#111111' "$MONO" "$t"
  txt 180 $((y + 20)) 14 '#111111' "$MONO" "$ttl"
  txt 244 $((y + 20)) 14 '#111111' "$MONO" "$d"
  y=$((y + 30)); i=$((i + 1))
done <<'ROWS'
@|NS|86400|ns1.dnshost.example.
@|NS|86400|ns2.dnshost.example.
@|A|3600|198.51.100.40
www|A|3600|198.51.100.40
mail|A|3600|203.0.113.25
@|MX|3600|10 mail.halvorsen-legal.example.
@|TXT|3600|"v=spf1 ip4:203.0.113.25 -all"
_dmarc|TXT|3600|"v=DMARC1; p=reject; rua=mailto:dmarc@halvorsen-legal.example"
portal|AAAA|3600|2001:db8:25::10
ROWS
line 0 "$y" 799 "$y" '#b8c2d0'
txt 16 $((y + 26)) 14 '#555555' "$SANS" '9 records     (@ = halvorsen-legal.example)'
render 800x$((y + 40)) white ex2_dns_zone.jpg -quality 90

# ---------------------------------------------------------------- Wi-Fi analyser, 2.4 GHz (JPEG)
# chart: channels -1..15 over x 64..504 (only 1..13 labelled), signal -30..-95 dBm over y 70..440
cx() { echo $(( 64 + ($1 + 1) * 440 / 16 )); }
cy() { echo $(( 70 + (-30 - $1) * 370 / 65 )); }
txt 16 30 18 '#1a1a1a' "$BOLD" 'Wi-Fi Analyzer  -  2.4 GHz networks in range'
for d in -40 -50 -60 -70 -80 -90; do
  y=$(cy $d); line 64 "$y" 504 "$y" '#e2e2e2'; txt 20 $((y + 5)) 14 '#555555' "$SANS" "$d"
done
txt 14 62 14 '#555555' "$SANS" 'dBm'
for ch in 1 2 3 4 5 6 7 8 9 10 11 12 13; do
  x=$(cx $ch); line "$x" 440 "$x" 446 '#555555'; txt $((x - 4 - (ch > 9) * 4)) 464 14 '#333333' "$SANS" "$ch"
done
line 64 70 64 440 '#555555'; line 64 440 504 440 '#555555'
txt 252 490 15 '#333333' "$SANS" 'Channel'
yb=$(cy -95)
ly=104
while IFS='|' read -r ssid ch lvl col dash; do
  xl=$(cx $((ch - 2))); xr=$(cx $((ch + 2)));
  ya=$(cy "$lvl"); yc=$(( yb + (ya - yb) * 4 / 3 ))
  style=""; [ "$dash" = d ] && style="stroke-dasharray 9 5 "
  A+=(-fill "${col}30" -stroke "$col" -strokewidth 3 -draw "${style}path 'M $xl,$yb C $xl,$yc $xr,$yc $xr,$yb'")
  # legend
  rect 528 $((ly - 13)) 544 $((ly + 1)) "$col"
  txt 552 "$ly" 14 '#111111' "$SANS" "$ssid"
  txt 712 "$ly" 14 '#111111' "$SANS" "$ch"
  txt 748 "$ly" 14 '#111111' "$SANS" "$lvl"
  ly=$((ly + 30))
done <<'NETS'
Brightline-Office *|3|-47|#d62728|d
Hartley-Dental|1|-52|#1f77b4|
HALCYON-2G|1|-58|#2ca02c|
NETGEAR-5F|6|-49|#9467bd|
Suite210|6|-55|#ff7f0e|
PrintShop-Guest|6|-61|#8c564b|
CafeFree|11|-84|#17becf|
NETS
txt 552 72 14 '#333333' "$BOLD" 'SSID'
txt 704 72 14 '#333333' "$BOLD" 'Ch'
txt 744 72 14 '#333333' "$BOLD" 'dBm'
line 528 80 790 80 '#999999'
txt 528 $((ly + 4)) 14 '#555555' "$SANS" '* the office access point'
render 800x500 white ex2_wifi_scan.jpg -quality 90

# ---------------------------------------------------------------- ghosted laser print (JPEG)
rect 110 10 530 490 '#fbfbf8'
letterhead() { # Y COLOUR
  txt 140 "$1" 22 "$2" "$BOLD" 'HARBOR & VALE LOGISTICS'
  txt 140 $(( $1 + 22 )) 14 "$2" "$SANS" '14 Quayside Road  -  Port Ellery  -  555-010-4477'
  line 140 $(( $1 + 32 )) 500 $(( $1 + 32 )) "$2" 2
}
letterhead 200 '#d2d2d2'
letterhead 350 '#dddddd'
letterhead 50 '#111111'
lines 140 112 21 14 '#1a1a1a' "$SANS" \
  '12 March' \
  '' \
  'Accounts Payable' \
  'Corvel Marine Supply' \
  '' \
  'Re: Invoice HV-20418' \
  '' \
  'Please find attached our invoice for the freight' \
  'services provided in February. Payment is due' \
  'within 30 days of the invoice date.' \
  '' \
  'If you have any questions about this invoice,' \
  'please contact our accounts team at the number' \
  'above, quoting the invoice reference.' \
  '' \
  'Kind regards,' \
  '' \
  'Dana Whitlock, Accounts Manager'
render 640x500 '#9c9c9c' ex2_print_sample.jpg -blur 0x0.4 -quality 88

# ---------------------------------------------------------------- S.M.A.R.T. report (PNG)
rect 0 0 799 33 '#3a3f47'
txt 14 23 16 white "$BOLD" 'DriveCheck 4.1  -  S.M.A.R.T. report'
txt 16 62 15 '#111111' "$BOLD" 'Disk 0:  HX2000-7K   2.0 TB   SATA 6 Gb/s'
txt 16 88 15 '#222222' "$SANS" 'Rotation rate:  7200 RPM'
txt 16 112 15 '#222222' "$SANS" 'Temperature:  36 °C'
txt 400 88 15 '#222222' "$SANS" 'Power-on hours:  25,413'
txt 400 112 15 '#222222' "$SANS" 'Health status:'
txt 510 112 15 '#d9822b' "$BOLD" 'CAUTION'
rect 0 130 799 158 '#e4e7ec'
for c in '14 ID' '52 Attribute' '326 Current' '404 Worst' '470 Threshold' '568 Raw value' '690 Status'; do
  txt ${c%% *} 150 14 '#111111' "$BOLD" "${c#* }"
done
y=158; i=0
while IFS='|' read -r id name cur worst thr raw st; do
  [ $((i % 2)) -eq 1 ] && rect 0 "$y" 799 $((y + 26)) '#f5f6f8'
  txt 14 $((y + 18)) 14 '#111111' "$MONO" "$id"
  txt 52 $((y + 18)) 14 '#111111' "$SANS" "$name"
  txt 338 $((y + 18)) 14 '#111111' "$SANS" "$cur"
  txt 412 $((y + 18)) 14 '#111111' "$SANS" "$worst"
  txt 484 $((y + 18)) 14 '#111111' "$SANS" "$thr"
  txt 568 $((y + 18)) 14 '#111111' "$SANS" "$raw"
  if [ "$st" = OK ]; then txt 690 $((y + 18)) 14 '#2e8b3a' "$BOLD" OK; else txt 690 $((y + 18)) 14 '#d9822b' "$BOLD" "$st"; fi
  y=$((y + 26)); i=$((i + 1))
done <<'ROWS'
01|Read Error Rate|100|100|16|0|OK
03|Spin-Up Time|97|96|24|412|OK
04|Start/Stop Count|99|99|0|2,114|OK
05|Reallocated Sectors Count|12|12|10|1,848|Warning
09|Power-On Hours|71|71|0|25,413|OK
0A|Spin Retry Count|100|100|97|0|OK
C2|Temperature (°C)|64|55|0|36|OK
C5|Current Pending Sector Count|100|100|0|312|Warning
C6|Offline Uncorrectable|100|100|0|96|Warning
C7|UltraDMA CRC Error Count|200|200|0|0|OK
ROWS
line 0 "$y" 799 "$y" '#c0c4cc'
render 800x$((y + 14)) white ex2_smart.png

# ---------------------------------------------------------------- Linux permissions (PNG)
rect 0 0 799 31 '#2d2d2d'
txt 12 22 15 '#e0e0e0' "$SANS" 'kim@ops-srv01: /opt/scripts'
P='kim@ops-srv01:/opt/scripts$'
cw=$(( 15 * 602 / 1000 ))
y=60
while IFS= read -r l; do
  if [ "${l#"$P"}" != "$l" ]; then
    txt 14 "$y" 15 '#8ae234' "$MONOB" "$P"
    [ -n "${l#"$P "}" ] && [ "${l#"$P"}" != "" ] && txt $((14 + (${#P} + 1) * 15 * 602 / 1000)) "$y" 15 '#e8e8e8' "$MONO" "${l#"$P "}"
  elif [ -n "$l" ]; then
    txt 14 "$y" 15 '#d0d0d0' "$MONO" "$l"
  fi
  y=$((y + 21))
done <<'TERM'
kim@ops-srv01:/opt/scripts$ id
uid=1004(kim) gid=1004(kim) groups=1004(kim),1010(ops)
kim@ops-srv01:/opt/scripts$ ls -l
total 16
-rwxr-xr-- 1 dana ops  2048 Mar  3 09:14 deploy.sh
-rw-r----- 1 dana ops   611 Mar  3 09:02 hosts.conf
-rw-r--r-- 1 dana dana 1290 Feb 27 16:40 README.txt
-rwx------ 1 dana dana  877 Feb 27 16:41 rotate-logs.sh
kim@ops-srv01:/opt/scripts$ ./deploy.sh --check
deploy.sh: configuration OK (3 hosts)
kim@ops-srv01:/opt/scripts$ echo "# retry count" >> deploy.sh
-bash: deploy.sh: Permission denied
kim@ops-srv01:/opt/scripts$
TERM
render 800x$((y + 4)) '#1e1e1e' ex2_ls.png

# ---------------------------------------------------------------- backup job history (PNG)
rect 0 0 799 35 '#2f4858'
txt 14 24 16 white "$BOLD" 'Backup Console  -  Job history'
txt 16 64 15 '#222222' "$SANS" 'Job: FS01-nightly      Source: FS01 (D:\Shares)      Target: BKP-NAS02'
rect 0 80 799 108 '#e3e8ec'
for c in '16 Date' '170 Start' '250 Type' '400 Status' '530 Data size' '660 Duration'; do txt ${c%% *} 100 14 '#111111' "$BOLD" "${c#* }"; done
y=108; i=0
while IFS='|' read -r dt st ty stat sz du; do
  [ $((i % 2)) -eq 1 ] && rect 0 "$y" 799 $((y + 30)) '#f4f6f8'
  f="$SANS"; [ "$ty" = Full ] && f="$BOLD"
  txt 16 $((y + 20)) 15 '#111111' "$SANS" "$dt"
  txt 170 $((y + 20)) 15 '#111111' "$SANS" "$st"
  txt 250 $((y + 20)) 15 '#111111' "$f" "$ty"
  txt 400 $((y + 20)) 15 '#2e7d32' "$SANS" "$stat"
  txt 530 $((y + 20)) 15 '#111111' "$SANS" "$sz"
  txt 660 $((y + 20)) 15 '#111111' "$SANS" "$du"
  y=$((y + 30)); i=$((i + 1))
done <<'ROWS'
Fri 9 May|23:00|Incremental|Completed|17.2 GB|0:21
Sat 10 May|23:00|Incremental|Completed|8.9 GB|0:12
Sun 11 May|23:00|Full|Completed|412.6 GB|6:48
Mon 12 May|23:00|Incremental|Completed|18.4 GB|0:22
Tue 13 May|23:00|Incremental|Completed|22.1 GB|0:26
Wed 14 May|23:00|Incremental|Completed|15.3 GB|0:19
ROWS
line 0 "$y" 799 "$y" '#c0c4cc'
txt 16 $((y + 28)) 14 '#555555' "$SANS" 'Showing 6 most recent jobs.  Retention: 8 weeks.'
render 800x$((y + 42)) white ex2_backup.png

# ---------------------------------------------------------------- phone mail account settings (JPEG)
A+=(-fill '#1b1b1b' -stroke none -draw 'roundrectangle 20,4 419,495 26,26')
rect 30 16 409 484 '#f2f2f7'
txt 44 46 15 '#0a6cff' "$SANS" '< Accounts'
txt 180 46 16 '#111111' "$BOLD" 'Work Mail'
line 30 60 409 60 '#c8c8cc'
y=60
setting() { # LABEL VALUE
  rect 30 "$y" 409 $((y + 41)) white
  txt 46 $((y + 17)) 14 '#6d6d72' "$SANS" "$1"
  txt 46 $((y + 35)) 15 '#111111' "$SANS" "$2"
  line 46 $((y + 41)) 409 $((y + 41)) '#dcdce0'
  y=$((y + 42))
}
section() { txt 46 $((y + 21)) 14 '#3c3c43' "$BOLD" "$1"; y=$((y + 28)); }
section 'ACCOUNT'
setting 'Account type' 'POP3'
section 'INCOMING MAIL SERVER'
setting 'Host name' 'pop.mailhost-one.example'
setting 'Port / security' '995 / SSL/TLS'
setting 'Delete email from server' 'When retrieved'
section 'OUTGOING MAIL SERVER'
setting 'Host name' 'smtp.mailhost-one.example'
setting 'Port / security' '587 / STARTTLS'
section 'SYNC'
setting 'Check for new mail' 'Every 30 minutes'
render 440x500 '#d9d9de' ex2_phone_mail.jpg -quality 90
