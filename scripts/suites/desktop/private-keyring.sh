#!/usr/bin/env bash
# Runs a command with a Secret Service of its own: gnome-keyring's secrets component on the session
# bus of dbus-run-session, unlocked, its files in a temporary folder. The program's credential store
# in the checks is this one, never the machine's.
set -euo pipefail
dir="$(mktemp -d /tmp/zelvora-keyring.XXXXXX)"
keyring=""
trap '[[ -z "$keyring" ]] || kill "$keyring" 2>/dev/null; rm -rf "$dir"' EXIT
[[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || { echo "private-keyring: run me under dbus-run-session" >&2; exit 2; }
printf 'zelvora-test' | env HOME="$dir" XDG_DATA_HOME="$dir" XDG_RUNTIME_DIR="$dir" \
  gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!

# Ready once it owns its name and its default collection is there and unlocked. Until then nothing
# may call the name: the bus would start another keyring for it, one that is locked. However long a
# busy machine takes, only the daemon's end stops the wait (the suite's limit ends a hang).
bus() { dbus-send --session --print-reply=literal "$@" 2>/dev/null; }
ready() {
  local collection
  [[ "$(bus --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets)" == *true* ]] || return 1
  collection="$(bus --dest=org.freedesktop.secrets /org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias \
    string:default | tr -d ' ')"
  [[ "$collection" == /org/freedesktop/secrets/collection/* ]] || return 1
  [[ "$(bus --dest=org.freedesktop.secrets "$collection" org.freedesktop.DBus.Properties.Get \
    string:org.freedesktop.Secret.Collection string:Locked)" == *false* ]]
}
until ready; do
  kill -0 "$keyring" 2>/dev/null || { echo "private-keyring: gnome-keyring-daemon ended before it was ready" >&2; exit 2; }
  sleep 0.1
done
"$@"
