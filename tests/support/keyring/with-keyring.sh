#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# with-keyring.sh COMMAND [ARGS...]: runs COMMAND on a session bus of its own with a Secret
# Service (gnome-keyring) whose login collection is made and unlocked without a prompt, in a
# home folder of its own. Fails, saying why, when that cannot be set up: the tests it wraps
# must never pass without a keyring.
set -euo pipefail
if [[ ${KIVORA_KEYRING_SESSION:-} != 1 ]]; then
    for tool in dbus-run-session gnome-keyring-daemon dbus-send; do
        command -v "$tool" >/dev/null || { echo "with-keyring: $tool is not installed" >&2; exit 1; }
    done
    export KIVORA_KEYRING_SESSION=1
    exec dbus-run-session -- bash "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'kivora-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
        "$@"
        exit $?
    fi
    sleep 0.1
done
echo "with-keyring: the Secret Service did not come up on the session bus" >&2
exit 1
