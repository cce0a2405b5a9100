#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kivora needs.
# Idempotent: does nothing when everything is present, updates the package lists once otherwise.
set -euo pipefail

packages=(
    cmake g++ make pkg-config ninja-build
    qt6-base-dev qt6-declarative-dev qt6-httpserver-dev qt6-websockets-dev libgl-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtqml qml6-module-qttest
    libsqlcipher-dev sqlcipher libzxing-dev
    libbenchmark-dev
    dbus-daemon dbus-bin
    qtkeychain-qt6-dev libsecret-1-0 gnome-keyring
    clang-14 libfuzzer-14-dev
    fonts-dejavu-core xvfb xauth curl openssl iproute2
    desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
