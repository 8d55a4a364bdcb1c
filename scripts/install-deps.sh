#!/usr/bin/env bash
# Installs the Debian packages the project needs, quietly skipping what is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libgl-dev
  # Qt Charts' CMake package needs the OpenGL module's, which Debian does not pull in.
  qt6-charts-dev libqt6opengl6-dev
  libsqlite3-dev sqlite3 libyaml-cpp-dev libyaml-dev mdbtools-dev libxml2-dev clang
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick dbus dbus-x11 openbox
  at-spi2-core python3-pyatspi
  # The screen reader candidates use, for the test that listens to it.
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  fonts-croscore fonts-liberation2 fonts-dejavu-core fonts-comic-neue fonts-ebgaramond
  cups-daemon cups-client printer-driver-cups-pdf poppler-utils libcups2-dev
  dpkg-dev lintian desktop-file-utils appstream
  # The class server: libpq for the seats and quizdesk-class, QtKeychain for the password, and for the tests a
  # PostgreSQL server, openssl for its certificates and gnome-keyring for a Secret Service.
  libpq-dev qtkeychain-qt6-dev postgresql openssl gnome-keyring
  # packaging/icons/render.sh draws the launcher icons with rsvg-convert.
  librsvg2-bin
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
