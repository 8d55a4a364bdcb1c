#!/bin/sh
# Runs a command in a private D-Bus session with a Secret Service of its own
# (gnome-keyring-daemon, its login keyring made and unlocked with a throwaway password), and a
# home of its own, so that the desktop's real keyring is never touched.
# QUIZDESK_KEYRING=1 tells the command that the keyring runs.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if ! command -v gnome-keyring-daemon >/dev/null || ! command -v dbus-run-session >/dev/null; then
  echo "with_keyring.sh: gnome-keyring-daemon or dbus-run-session is missing; scripts/install-deps.sh installs them" >&2
  exec "$@"
fi
dbus-run-session -- sh -c '
  printf "quizdesk-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null &&
  QUIZDESK_KEYRING=1 "$@"' sh "$@"
