#!/usr/bin/env bash
# Runs a command with a Secret Service of its own: gnome-keyring's secrets component on the session
# bus of dbus-run-session, unlocked, its files in a temporary folder. The program's credential store
# in the checks is this one, never the machine's.
set -euo pipefail
dir="$(mktemp -d /tmp/zelvora-keyring.XXXXXX)"
trap 'rm -rf "$dir"' EXIT
[[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || { echo "private-keyring: run me under dbus-run-session" >&2; exit 2; }
printf 'zelvora-test' | env HOME="$dir" XDG_DATA_HOME="$dir" XDG_RUNTIME_DIR="$dir" \
  gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
"$@"
