#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages twice from fresh clones of HEAD in two folders of different names,
# one after the other, the second under another umask and time zone, and checks that
# every .deb (the -dbgsym packages too) is the same byte for byte; where one differs, diffoscope
# says how (build/repro/*.diffoscope.txt). Takes two package builds' time; not part of CI.
#   bash scripts/check-reproducible.sh [--with-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
options=nocheck
[ "${1:-}" = --with-tests ] && options=
bash scripts/install-deps.sh
out=$root/build/repro
rm -rf "$out"
mkdir -p "$out"
jobs=${KIVORA_JOBS:-$(nproc)}
# Both from the commit checked out now, whatever happens to the branch meanwhile.
rev=$(git rev-parse HEAD)

build() {
    local name=$1 mask=$2 zone=$3
    local clone=$out/$name/kivora
    git clone -q --no-hardlinks --no-checkout "$root" "$clone"
    git -C "$clone" checkout -q --detach "$rev"
    (cd "$clone" && umask "$mask" && TZ=$zone DEB_BUILD_OPTIONS="$options parallel=$jobs" \
        dpkg-buildpackage -us -uc -b >"$out/$name.log" 2>&1) || {
        tail -n 40 "$out/$name.log"
        echo "FAIL: the build in $clone failed ($out/$name.log)"
        exit 1
    }
    echo "built in $clone at $(date -u +%H:%M:%S)"
}
build first 0022 UTC
build second-build-in-a-longer-folder-name 0002 Asia/Tokyo

status=0
for deb in "$out"/first/*.deb; do
    name=$(basename "$deb")
    other=$out/second-build-in-a-longer-folder-name/$name
    if [ ! -f "$other" ]; then
        echo "DIFFERS: $name is missing from the second build"
        status=1
    elif cmp -s "$deb" "$other"; then
        echo "same: $name ($(sha256sum <"$deb" | cut -c1-16))"
    else
        echo "DIFFERS: $name (diffoscope: $out/$name.diffoscope.txt)"
        diffoscope --text "$out/$name.diffoscope.txt" "$deb" "$other" >/dev/null 2>&1 || true
        status=1
    fi
done
exit $status
