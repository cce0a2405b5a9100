#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The roots of the arm64 build, made with debootstrap in folders of the project's own, so the
# machine's own packages and their architectures stay as they are.
#
#   cross-root.sh build   [ROOT]   an amd64 bookworm root with arm64 added as a foreign
#                                  architecture: the cross compiler, Debian's arm64 -dev packages
#                                  and Qt's amd64 host tools (default build/cross-root)
#   cross-root.sh run     [ROOT]   an arm64 bookworm root (minbase), second stage under
#                                  qemu-aarch64-static (default build/arm64-root)
#   cross-root.sh can-run          exits 0 when this machine can make and enter such roots
#   cross-root.sh exec    ROOT CMD...  runs CMD inside ROOT (arm64 roots through the emulator);
#                                  with KIVORA_ROOT_NET=private in a network namespace of its own
#                                  that has only the loopback
#
# The folders can also be given as KIVORA_CROSS_ROOT and KIVORA_ARM64_ROOT. Packages come from
# the Debian archive that the machine's own apt uses, read from /etc/apt/sources.list*.
# An arm64 root's programs run through a binfmt_misc of a user namespace of their own, so the
# machine's own binfmt registrations stay untouched.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm
qemu=/usr/bin/qemu-aarch64-static

# What the cross build needs, beside the cross compiler. amd64 libsqlcipher-dev is not
# Multi-Arch: same, so only the arm64 one may be in the root; the amd64 Qt -dev packages bring
# the host tools' CMake packages (moc, qmlcachegen, ...), which a cross build of Qt needs.
build_packages=(
    crossbuild-essential-arm64 build-essential cmake ninja-build pkgconf pkgconf:arm64 dpkg-dev debhelper file fakeroot
    qt6-base-dev qt6-declarative-dev qt6-base-dev-tools qt6-declarative-dev-tools
    qt6-base-dev:arm64 qt6-declarative-dev:arm64 qt6-httpserver-dev:arm64 qt6-websockets-dev:arm64
    libgl-dev:arm64 libsqlcipher-dev:arm64 libzxing-dev:arm64 libqt6opengl6-dev:arm64 qtkeychain-qt6-dev:arm64
    qml6-module-qtquick:arm64 qml6-module-qtquick-controls:arm64 qml6-module-qtquick-templates:arm64
    qml6-module-qtquick-layouts:arm64 qml6-module-qtquick-window:arm64 qml6-module-qtqml:arm64
    qml6-module-qtqml-workerscript:arm64 fonts-dejavu-core
)

die() {
    echo "cross-root: $*" >&2
    exit 1
}

# The main archive's address, from the first bookworm source of the machine's apt.
mirror() {
    local uri
    uri=$(
        {
            grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                sed -E 's/\[[^]]*\]//' | awk -v s="$suite" '$3 == s { print $2; exit }'
            for f in /etc/apt/sources.list.d/*.sources; do
                [ -f "$f" ] || continue
                awk -v s="$suite" '
                    /^[[:space:]]*$/ { if (deb && uris != "" && suites ~ "(^| )" s "( |$)") { print uris; exit } deb = 0; uris = ""; suites = ""; next }
                    /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
                    /^URIs:/ { uris = $2 }
                    /^Suites:/ { $1 = ""; suites = $0 " " }
                    END { if (deb && uris != "" && suites ~ "(^| )" s "( |$)") print uris }
                ' "$f"
            done
        } | head -n1
    )
    [ -n "$uri" ] || die "no $suite source found in /etc/apt/sources.list*"
    echo "${uri%/}"
}

# Whether the running kernel gives a user namespace a binfmt_misc of its own.
private_binfmt() {
    unshare --user --map-root-user --mount sh -c \
        'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && [ -e /proc/sys/fs/binfmt_misc/register ]' \
        2>/dev/null
}

can_run() {
    local why=
    [ "$(id -u)" -eq 0 ] || why="not root"
    command -v debootstrap >/dev/null || why="${why:+$why, }no debootstrap"
    [ -x "$qemu" ] || why="${why:+$why, }no $qemu (qemu-user-static)"
    command -v unshare >/dev/null || why="${why:+$why, }no unshare"
    [ "$(dpkg --print-architecture 2>/dev/null)" = amd64 ] || why="${why:+$why, }not an amd64 machine"
    [ -n "$why" ] || private_binfmt || why="no binfmt_misc of a user namespace's own (Linux 6.7 or later)"
    [ -n "$why" ] || mirror >/dev/null 2>&1 || why="no $suite source in /etc/apt/sources.list*"
    if [ -n "$why" ]; then
        echo "$why"
        return 1
    fi
}

# Runs a command inside ROOT in mount and pid namespaces of its own, with /proc, the source tree
# at /src and, for an arm64 root, qemu registered in the binfmt_misc of a user namespace of its
# own. That user namespace maps every id to itself (written from outside, as unshare's own
# mapping needs newuidmap), so files keep their owners.
in_root() {
    local root=$1
    shift
    # The cross root holds arm64's loader too, beside its own.
    local arch=amd64
    [ ! -e "$root/lib/ld-linux-aarch64.so.1" ] || [ -e "$root/lib64/ld-linux-x86-64.so.2" ] || arch=arm64
    mkdir -p "$root/src"
    local sync
    sync=$(mktemp -d)
    mkfifo "$sync/ready" "$sync/go"
    local net=()
    [ "${KIVORA_ROOT_NET:-}" != private ] || net=(--net)
    # KIVORA_ROOT_ENV is NAME=VALUE words for env.
    # shellcheck disable=SC2016,SC2086
    unshare --user --mount --pid "${net[@]}" --fork --kill-child \
        env -i PATH=/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive ${KIVORA_ROOT_ENV:-} \
        sh -euc '
            root=$1 arch=$2 src=$3 qemu=$4 sync=$5 net=$6
            shift 6
            echo >"$sync/ready"
            read -r _ <"$sync/go"
            mount --make-rprivate /
            [ "$net" != private ] || ip link set lo up
            mount -t proc proc "$root/proc"
            mount --rbind "$src" "$root/src"
            if [ "$arch" = arm64 ]; then
                mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
                # The flag F opens the emulator now, so it runs inside the root too.
                printf "%s" ":qemu-aarch64:M::\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$qemu:F" \
                    >/proc/sys/fs/binfmt_misc/register
            fi
            exec chroot "$root" "$@"
        ' sh "$root" "$arch" "${KIVORA_ROOT_SRC:-$here}" "$qemu" "$sync" "${KIVORA_ROOT_NET:-}" "$@" &
    local pid=$!
    read -r _ <"$sync/ready"
    echo "0 0 65536" >"/proc/$pid/uid_map"
    echo "0 0 65536" >"/proc/$pid/gid_map"
    echo >"$sync/go"
    local rc=0
    wait "$pid" || rc=$?
    rm -rf "$sync"
    return "$rc"
}

# Writes the root's apt sources and the settings that keep its installs small and quiet.
configure_apt() {
    local root=$1 uri=$2
    {
        echo "deb $uri $suite main"
        echo "deb $uri $suite-updates main"
    } >"$root/etc/apt/sources.list"
    cat >"$root/etc/apt/apt.conf.d/90kivora" <<'EOF'
APT::Install-Recommends "false";
APT::Install-Suggests "false";
Acquire::Languages "none";
EOF
    # No service starts inside a root.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
}

bootstrap() {
    local arch=$1 root=$2 include=$3
    local uri
    uri=$(mirror)
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    if [ "$arch" = amd64 ]; then
        debootstrap --variant=minbase --include="$include" "$suite" "$root" "$uri"
    else
        debootstrap --variant=minbase --arch=arm64 --foreign --include="$include" "$suite" "$root" "$uri"
        cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
        # In a user namespace no device node can be made: the first stage made them, and
        # debootstrap takes container=lxc as leave to skip its own.
        KIVORA_ROOT_ENV=container=lxc in_root "$root" /debootstrap/debootstrap --second-stage
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    configure_apt "$root" "$uri"
}

make_build_root() {
    local root=$1
    bootstrap amd64 "$root" ca-certificates
    in_root "$root" dpkg --add-architecture arm64
    in_root "$root" apt-get update -q
    in_root "$root" apt-get install -y -q "${build_packages[@]}"
    in_root "$root" apt-get clean
    # The build runs its arm64 tools through the emulator; the machine's own static one serves.
    install -m 755 "$qemu" "$root/usr/local/bin/qemu-aarch64-static"
    touch "$root/.kivora-cross-root"
}

make_run_root() {
    local root=$1
    # The client's and the server's packages bring the rest when they are installed.
    bootstrap arm64 "$root" ca-certificates
    in_root "$root" apt-get update -q
    in_root "$root" apt-get clean
    touch "$root/.kivora-arm64-root"
}

cmd=${1:-}
case $cmd in
build)
    root=${2:-${KIVORA_CROSS_ROOT:-$here/build/cross-root}}
    reason=$(can_run) || die "cannot make a root here: $reason"
    make_build_root "$root"
    ;;
run)
    root=${2:-${KIVORA_ARM64_ROOT:-$here/build/arm64-root}}
    reason=$(can_run) || die "cannot make a root here: $reason"
    make_run_root "$root"
    ;;
can-run)
    can_run
    ;;
exec)
    [ $# -ge 3 ] || die "usage: cross-root.sh exec ROOT COMMAND..."
    root=$2
    shift 2
    in_root "$root" "$@"
    ;;
*)
    sed -n '3,17p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
