#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# arm64_tour.sh PACKAGE_DIR [REFERENCE_BIN]
# Installs the arm64 packages of PACKAGE_DIR (kivora, kivora-server, kivora-tour) into an arm64 root
# (scripts/cross-root.sh run; KIVORA_ARM64_ROOT, default build/arm64-root), where apt brings what
# they depend on, and runs the installed client's tour under qemu-aarch64-static against the
# installed server. With REFERENCE_BIN (a native build's bin folder) the same tour runs natively
# too, and the arm64 tour must picture the same steps. Skips, saying why, on a machine that
# cannot make such a root.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(cd "$1" && pwd)
reference=${2:-}

if ! reason=$(bash "$here/scripts/cross-root.sh" can-run); then
    echo "SKIP: arm64 tour: this machine cannot make an arm64 root: $reason"
    exit 0
fi
fail() {
    echo "FAIL: arm64 tour: $*" >&2
    exit 1
}

root=${KIVORA_ARM64_ROOT:-$here/build/arm64-root}
[ -e "$root/.kivora-arm64-root" ] || bash "$here/scripts/cross-root.sh" run "$root"

ls "$packages"/kivora_*_arm64.deb "$packages"/kivora-server_*_arm64.deb >/dev/null ||
    fail "no kivora and kivora-server arm64 packages in $packages"
# The debug symbols' packages are not needed for the tour.
debs=()
names=()
for deb in "$packages"/*_arm64.deb; do
    [[ $deb != *-dbgsym_* ]] || continue
    debs+=("$deb")
    [ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not for arm64"
    names+=("$(dpkg-deb -f "$deb" Package)")
done
rm -rf "$root/tmp/kivora-debs" "$root/tmp/kivora-tour"
mkdir -p "$root/tmp/kivora-debs"
cp "${debs[@]}" "$root/tmp/kivora-debs/"
# A package installed before is replaced, whatever its version.
bash "$here/scripts/cross-root.sh" exec "$root" sh -euc '
    dpkg --purge "$@" >/dev/null 2>&1 || true
    apt-get install -y -q /tmp/kivora-debs/*.deb
    apt-get clean
' sh "${names[@]}"
file -L "$root/usr/bin/kivora" | grep -q 'ARM aarch64' || fail "the installed kivora is $(file -L "$root/usr/bin/kivora")"

# The tour inside the root, in a network namespace that has only the loopback: the client talks
# to the compiled-in endpoint's fixed port.
start=$(date +%s)
KIVORA_ROOT_NET=private bash "$here/scripts/cross-root.sh" exec "$root" \
    bash /src/tests/cross/tour_in_root.sh /usr/bin /tmp/kivora-tour ||
    fail "$(cat "$root/tmp/kivora-tour/failure" 2>/dev/null)"
echo "arm64 tour under emulation: $(($(date +%s) - start)) s"
pictures() { find "$1" -maxdepth 1 -name '*.png' -printf '%f\n' | sort; }
steps=$(pictures "$root/tmp/kivora-tour/tour")
[ -n "$steps" ] || fail "no step pictures"

# Every step's picture is a whole PNG of the window, not blank.
while read -r step; do
    picture=$root/tmp/kivora-tour/tour/$step
    file "$picture" | grep -qE 'PNG image data, [0-9]+ x [0-9]+' || fail "$step is no PNG: $(file "$picture")"
    [ "$(stat -c %s "$picture")" -gt 4000 ] || fail "$step is nearly empty ($(stat -c %s "$picture") bytes)"
done <<<"$steps"

# The metainfo's screenshots are pictures of this tour, by their step's name.
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
for name in $(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's|</image>||; s|.*/||'); do
    grep -qxE "[0-9]+-$name" <<<"$steps" || fail "no picture of the metainfo's screenshot $name"
done

# The same tour natively takes the same steps.
if [ -n "$reference" ]; then
    native=$(mktemp -d)
    trap 'rm -rf "$native"' EXIT
    # shellcheck disable=SC2016
    unshare -rn sh -c 'ip link set lo up && exec bash "$1" "$2" "$3"' sh \
        "$here/tests/cross/tour_in_root.sh" "$(cd "$reference" && pwd)" "$native" ||
        fail "the native tour: $(cat "$native/failure" 2>/dev/null)"
    diff <(pictures "$native/tour") <(echo "$steps") >"$native/steps.diff" ||
        fail "the arm64 tour's steps differ from the native tour's: $(cat "$native/steps.diff")"
fi
echo "arm64 packages: installed into an arm64 root, the tour passed with $(wc -l <<<"$steps") step pictures"
