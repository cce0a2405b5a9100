#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kivora needs.
# Idempotent: does nothing when everything is present, updates the package lists once otherwise.
#   install-deps.sh --cross arm64   also makes the root of the arm64 cross build
#                                   (scripts/cross-root.sh; KIVORA_CROSS_ROOT, default build/cross-root)
set -euo pipefail

cross=
case "${1:-}" in
"") ;;
--cross)
    [ "${2:-}" = arm64 ] || { echo "install-deps.sh: --cross takes arm64" >&2; exit 2; }
    cross=arm64
    ;;
*)
    echo "usage: install-deps.sh [--cross arm64]" >&2
    exit 2
    ;;
esac

packages=(
    cmake g++ make pkg-config ninja-build
    qt6-base-dev qt6-declarative-dev qt6-httpserver-dev qt6-websockets-dev libgl-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtqml qml6-module-qttest
    libsqlcipher-dev sqlcipher libzxing-dev
    libbenchmark-dev
    dbus-daemon
    clang-14 libfuzzer-14-dev
    fonts-dejavu-core xvfb xauth curl openssl iproute2
    desktop-file-utils appstream dpkg-dev file
    # The arm64 packages' roots; the machine's own architecture stays as it is.
    debootstrap qemu-user-static debian-archive-keyring
)

make_cross_root() {
    [ -n "$cross" ] || return 0
    local here root
    here=$(cd "$(dirname "$0")/.." && pwd)
    root=${KIVORA_CROSS_ROOT:-$here/build/cross-root}
    [ -e "$root/.kivora-cross-root" ] || bash "$here/scripts/cross-root.sh" build "$root"
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    make_cross_root
    exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
make_cross_root
