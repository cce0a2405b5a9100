#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install_tour.sh BUILD_DIR MAKE_DB
# Installs the build into a temporary prefix and runs the installed tour (kivora-tour) against the
# installed server, twice on one storage folder: the first demo member on a first launch,
# then the second, whose sign-in replaces the first (a push message through the push channel
# on the way). Checks what the storage folder holds at the end.
set -euo pipefail

build=$1
make_db=$2

# The installed client talks to the compiled-in endpoint (a fixed loopback port): in a network
# namespace of its own that port is free whatever else runs on the machine.
if [ -z "${KIVORA_NETNS:-}" ] && command -v ip >/dev/null && unshare -rn true 2>/dev/null; then
    exec unshare -rn env KIVORA_NETNS=1 bash "$0" "$@"
fi
if [ -n "${KIVORA_NETNS:-}" ]; then
    ip link set lo up
fi

work=$(mktemp -d)
server_pid=
pusher=
cleanup() {
    [ -z "$pusher" ] || kill "$pusher" 2>/dev/null || true
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
app_id=bg.example.kivora
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
for file in bin/kivora bin/kivora-tour bin/kivora-server share/kivora/kivora_db_2.db share/kivora/languages/lang_bg.xml \
    share/kivora/assets/images/logo_160dpi.png share/kivora-server/languages/lang_bg.xml \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/48x48/apps/$app_id.png share/icons/hicolor/256x256/apps/$app_id.png; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

# Without a display too.
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/kivora" --version | grep -q '^kivora [0-9]' ||
    fail "kivora --version"
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/kivora-tour" --version | grep -q '^kivora-tour [0-9]' ||
    fail "kivora-tour --version"

# The server prints its port first, once it listens.
exec 3< <(exec "$prefix/bin/kivora-server" --data "$work/server" 2>"$work/server.err")
server_pid=$!
if ! read -r -t 30 port <&3; then
    # Without a namespace of its own (a package build's chroot) the port may be another's.
    if [ -z "${KIVORA_NETNS:-}" ] && grep -q 'cannot listen' "$work/server.err"; then
        echo "SKIP: the compiled-in port is taken and no network namespace can be made: $(cat "$work/server.err")"
        exit 77
    fi
    fail "kivora-server did not start: $(cat "$work/server.err")"
fi
[[ $port =~ ^[0-9]+$ ]] || fail "kivora-server printed '$port'"

key=$("$make_db" --print-raw-key)
db=$work/storage/kivora_db_2.db
query() {
    sqlcipher -batch -noheader -cmd "PRAGMA key = \"x'$key'\";" -cmd "PRAGMA cipher_page_size = 1024;" \
        "$db" "$1" | grep -v '^ok$'
}
tour() {
    local out=$1
    shift
    "$prefix/bin/kivora-tour" --tour "$out" --storage "$work/storage" "$@" >"$out.stdout" 2>&1 ||
        fail "tour $out: $(cat "$out/tour.log")"
    grep -q 'Tour finished.$' "$out/tour.log" || fail "tour $out did not finish"
    if grep -q 'skipped\|gave up' "$out/tour.log"; then
        fail "tour $out: $(grep -B3 'skipped\|gave up' "$out/tour.log")"
    fi
}

# A first launch: the visitor's look, then the first member signs in (command 1).
tour "$work/first" --phone 888123456 --pin 1234
grep -q 'no member stored: a first launch' "$work/first/tour.log" || fail "first tour: not a first launch"
grep -q '^     signed in$' "$work/first/tour.log" || fail "first tour: no sign-in"
[ "$(query 'SELECT phone_number FROM users;')" = 888123456 ] || fail "first member not stored"
first_discounts=$(query 'SELECT discount_id FROM personal_discounts;')
first_sales=$(query 'SELECT sale_id FROM history;')
[ -n "$first_discounts" ] && [ -n "$first_sales" ] || fail "first member's discounts or purchases missing"
# The metainfo's screenshots are pictures of this first launch, by their step's name.
screenshots=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's|</image>||; s|.*/||')
[ -n "$screenshots" ] || fail "no screenshots in the metainfo"
for name in $screenshots; do
    ls "$work/first" | grep -qxE "[0-9]+-$name" ||
        fail "metainfo screenshot $name is no picture of the tour (desktop/kivora.metainfo.xml.in):" \
            "$(ls "$work/first" | tr '\n' ' ')"
done

# The second member on the same folder: log-out in the settings, the login form (command 6),
# and the push step waits for a real message, sent once the tour says it waits.
(
    grep -q -m1 'push-wait' < <(timeout 120 tail -n +1 -F "$work/second/tour.log" 2>/dev/null) &&
        "$prefix/bin/kivora-server" --data "$work/server" --push 'a:personal_discounts;DETAIL,b:5101;5009' \
            >"$work/push.out" 2>&1
) &
pusher=$!
tour "$work/second" --phone 877654321 --pin 5678 --await-push 60
wait "$pusher" || fail "push not sent: $(cat "$work/push.out")"
pusher=
log=$work/second/tour.log
grep -q 'another member stored: the tour switches the account' "$log" || fail "second tour: no switch"
grep -q 'signed in: the account switched' "$log" || fail "second tour: no sign-in"
grep -q 'push message: received through the push channel' "$log" || fail "second tour: no real push"
grep -q 'push message opened: personal_discounts, DETAIL' "$log" || fail "second tour: push not opened"

# The second member's data, nothing personal of the first.
[ "$(query 'SELECT count(*), phone_number, first_name FROM users;')" = '1|877654321|Георги' ] ||
    fail "users: $(query 'SELECT phone_number FROM users;')"
second_discounts=$(query 'SELECT discount_id FROM personal_discounts;')
second_sales=$(query 'SELECT sale_id FROM history;')
[ -n "$second_discounts" ] && [ -n "$second_sales" ] || fail "second member's discounts or purchases missing"
if grep -qxFf <(echo "$first_discounts") <(echo "$second_discounts"); then
    fail "a personal discount of the first member is left"
fi
if grep -qxFf <(echo "$first_sales") <(echo "$second_sales"); then
    fail "a purchase of the first member is left"
fi

# Once more with the stored member and no --phone: the start-up update, no sign-in.
tour "$work/third"
grep -q 'the member is stored: the start-up update' "$work/third/tour.log" || fail "third tour: not from storage"
[ "$(query 'SELECT phone_number FROM users;')" = 877654321 ] || fail "third tour changed the member"
echo "installed client and server: three tours passed"
