#!/usr/bin/env bash
# Both packages installed with --no-install-recommends into a fresh root
# where nothing is installed yet, simulated by apt against that root's empty
# status file and this machine's package lists: every library the programs
# link and every Qt plugin they load must come with the packages apt would
# install. (Shared libraries are declared even when an essential package
# holds them, so nothing may be taken for granted.) The end-user package
# must not pull in the bank tool's libraries.
set -euo pipefail
dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

app_deb=$(ls "$dir"/quizdesk_*.deb)
tools_deb=$(ls "$dir"/quizdesk-tools_*.deb)

: > "$work/status"

timeout 120 apt-get -s -q -o Dir::State::status="$work/status" -o Debug::NoLocking=1 \
  install --no-install-recommends "$app_deb" "$tools_deb" > "$work/apt.log" 2>&1 \
  || fail "apt cannot install the packages into a minimal root: $(tail -n 5 "$work/apt.log")"
installed=$(awk '$1 == "Inst" { print $2 }' "$work/apt.log" | sort -u)

for deb in "$app_deb" "$tools_deb"; do
  dpkg-deb -x "$deb" "$work/root"
done
qt_plugins=$(dirname "$(dpkg -L libqt6gui6 | grep '/plugins/platforms/libqxcb.so$')")/..
# What the programs load besides their own links: the X11 platform and its
# GL integration, the JPEG and GIF readers for exhibit pictures (PNG is built
# in), the CUPS printing backend, the SQLite driver of the progress history.
plugins=(platforms/libqxcb.so xcbglintegrations/libqxcb-glx-integration.so imageformats/libqjpeg.so
         imageformats/libqgif.so printsupport/libcupsprintersupport.so sqldrivers/libqsqlite.so)

# Every file the programs need, with the package that brings it.
needed=()
for program in "$work"/root/usr/bin/*; do needed+=("$program"); done
# The parts the programs load on first use (Progress, printing).
modules=$(find "$work/root/usr/lib" -path '*/quizdesk/*.so')
[ "$(wc -w <<< "$modules")" -eq 2 ] || fail "the package holds not both modules: $modules"
for module in $modules; do needed+=("$module"); done
for plugin in "${plugins[@]}"; do
  [ -f "$qt_plugins/$plugin" ] || fail "this machine has no $plugin to check"
  needed+=("$(realpath "$qt_plugins/$plugin")")
done
libraries=$(for file in "${needed[@]}"; do
  ldd "$file" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'
done | sort -u)
missing=()
for file in $(printf '%s\n' "${needed[@]}" | grep -v "^$work/") $libraries; do
  owner=$(dpkg -S "$file" 2>/dev/null || dpkg -S "$(realpath "$file")" 2>/dev/null \
          || dpkg -S "${file#/usr}" 2>/dev/null || true)
  package=${owner%%:*}
  [ -n "$package" ] || fail "no package owns $file"
  grep -qx "$package" <<< "$installed" || missing+=("$file ($package)")
done
[ ${#missing[@]} -eq 0 ] || fail "installed with --no-install-recommends, these are missing: ${missing[*]}"

# The tools' libraries stay with the tools.
app_depends=$(dpkg-deb -f "$app_deb" Depends)
tools_depends=$(dpkg-deb -f "$tools_deb" Depends)
for library in libyaml libmdb libxml2; do
  ! grep -q "$library" <<< "$app_depends" || fail "quizdesk depends on $library, which only the tools use"
  grep -q "$library" <<< "$tools_depends" || fail "quizdesk-tools does not depend on $library"
done
echo "fresh root: $(grep -c '^Inst' "$work/apt.log") packages installed;" \
     "${#needed[@]} programs and plugins, $(wc -l <<< "$libraries") libraries, all there"
echo "quizdesk Depends: $app_depends"
echo "quizdesk-tools Depends: $tools_depends"
