#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tour_in_root.sh BIN WORK
# Starts BIN/kivora-server and runs the installed tour (BIN/kivora-tour, or the client's own
# --tour where there is none) against it on a first launch (the first demo member signs in),
# pictures in WORK/tour. On a failure WORK/failure says what failed.
set -euo pipefail
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT
fail() {
    echo "$*" | tee "$work/failure" >&2
    exit 1
}
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software TZ=Europe/Sofia LANG=C.UTF-8 LC_ALL=C.UTF-8

# The server prints its port first, once it listens.
exec 3< <(exec "$bin/kivora-server" --data "$work/server" 2>"$work/server.err")
server_pid=$!
read -r -t 120 port <&3 || fail "kivora-server did not start: $(cat "$work/server.err")"
[[ $port =~ ^[0-9]+$ ]] || fail "kivora-server printed '$port'"

tour=$bin/kivora-tour
[ -x "$tour" ] || tour=$bin/kivora
rc=0
"$tour" --tour "$work/tour" --storage "$work/storage" --phone 888123456 --pin 1234 \
    >"$work/tour.out" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the tour exited with $rc: $(tail -n 20 "$work/tour.out")"
log=$work/tour/tour.log
grep -q 'Tour finished.$' "$log" || fail "the tour did not finish: $(tail -n 20 "$log")"
if grep -q 'skipped\|gave up' "$log"; then
    fail "$(grep -B3 'skipped\|gave up' "$log")"
fi
grep -q '^     signed in$' "$log" || fail "no sign-in: $(tail -n 20 "$log")"
