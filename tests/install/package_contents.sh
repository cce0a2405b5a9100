#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package_contents.sh DIR
# Checks what the Debian packages in DIR (made by dpkg-buildpackage) hold and need.
set -euo pipefail
dir=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
one() {
    local found
    found=$(ls "$dir"/$1 2>/dev/null) || fail "no $1 in $dir"
    [ "$(wc -l <<<"$found")" = 1 ] || fail "more than one $1 in $dir"
    echo "$found"
}
client=$(one 'kivora_*.deb')
server=$(one 'kivora-server_*.deb')
tour=$(one 'kivora-tour_*.deb')
one 'kivora-dbgsym_*.deb' >/dev/null
one 'kivora-server-dbgsym_*.deb' >/dev/null
one 'kivora-tour-dbgsym_*.deb' >/dev/null

[ "$(dpkg-deb -f "$client" Package)" = kivora ] || fail "client package name"
[ "$(dpkg-deb -f "$server" Package)" = kivora-server ] || fail "server package name"
[ "$(dpkg-deb -f "$tour" Package)" = kivora-tour ] || fail "tour package name"
dpkg-deb -f "$client" Suggests | grep -qw kivora-server || fail "kivora does not suggest kivora-server"

# Libraries found by dpkg-shlibdeps, and the QML modules the client loads without linking them.
client_depends=$(dpkg-deb -f "$client" Depends)
for dependency in libqt6quick6 libqt6network6 libsqlcipher0 qml6-module-qtquick-controls \
    qml6-module-qtquick-templates fonts-dejavu-core; do
    grep -q "\\b$dependency\\b" <<<"$client_depends" || fail "kivora does not depend on $dependency: $client_depends"
done
server_depends=$(dpkg-deb -f "$server" Depends)
for dependency in libqt6httpserver6 libsqlcipher0 fonts-dejavu-core; do
    grep -q "\\b$dependency\\b" <<<"$server_depends" || fail "kivora-server does not depend on $dependency"
done
grep -q 'qml6-module' <<<"$server_depends" && fail "kivora-server depends on QML modules: $server_depends"

client_files=$(dpkg-deb -c "$client" | awk '{print $6}')
for file in ./usr/bin/kivora ./usr/share/kivora/kivora_db_2.db ./usr/share/kivora/languages/lang_bg.xml \
    ./usr/share/kivora/assets/images/splash.png ./usr/share/applications/bg.example.kivora.desktop \
    ./usr/share/metainfo/bg.example.kivora.metainfo.xml ./usr/share/icons/hicolor/64x64/apps/bg.example.kivora.png \
    ./usr/share/icons/hicolor/scalable/apps/bg.example.kivora.svg ./usr/share/man/man1/kivora.1.gz \
    ./usr/share/doc/kivora/copyright ./usr/share/doc/kivora/changelog.gz; do
    grep -qxF "$file" <<<"$client_files" || fail "kivora lacks $file"
done
grep -q 'kivora-server' <<<"$client_files" && fail "kivora holds a file of the server"
grep -q 'kivora-tour' <<<"$client_files" && fail "kivora holds the tour"
server_files=$(dpkg-deb -c "$server" | awk '{print $6}')
for file in ./usr/bin/kivora-server ./usr/share/kivora-server/languages/lang_bg.xml \
    ./usr/share/man/man1/kivora-server.1.gz ./lib/systemd/system/kivora-server.service \
    ./usr/lib/systemd/user/kivora-server.service ./usr/share/doc/kivora-server/copyright; do
    grep -qxF "$file" <<<"$server_files" || fail "kivora-server lacks $file"
done
[ "$(grep -c '^./usr/bin/.' <<<"$server_files")" = 1 ] || fail "kivora-server holds other programs"
# The tour: its program alone, on the client's package of its version for the shipped files.
tour_files=$(dpkg-deb -c "$tour" | awk '{print $6}')
grep -qxF ./usr/share/man/man1/kivora-tour.1.gz <<<"$tour_files" || fail "kivora-tour lacks its manual page"
[ "$(grep '^./usr/bin/.' <<<"$tour_files")" = ./usr/bin/kivora-tour ] || fail "kivora-tour: $tour_files"
grep -q "\bkivora (= $(dpkg-deb -f "$client" Version))" <<<"$(dpkg-deb -f "$tour" Depends)" ||
    fail "kivora-tour does not depend on its kivora: $(dpkg-deb -f "$tour" Depends)"
echo "packages: $(basename "$client") $(basename "$server") $(basename "$tour") and their -dbgsym"
