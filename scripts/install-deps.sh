#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Kivora needs: the
# Build-Depends of debian/control, and what only the developer's scripts use (fuzzing,
# benchmarks, a virtual display, the package checks, the arm64 packages' roots).
# Idempotent: does nothing when everything is present, updates the package lists once otherwise.
#   install-deps.sh --cross arm64   also makes the root of the arm64 cross build
#                                   (scripts/cross-root.sh; KIVORA_CROSS_ROOT, default build/cross-root)
set -euo pipefail
cd "$(dirname "$0")/.."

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

extras=(
    dpkg-dev                       # reads debian/control and checks its Build-Depends
    clang-14 libfuzzer-14-dev      # the fuzz preset
    libbenchmark-dev               # bench/
    xvfb xauth                     # scripts/run.sh under a virtual display
    lintian diffoscope-minimal     # the package checks
    # The arm64 packages' roots; the machine's own packages keep their architecture.
    debootstrap qemu-user-static debian-archive-keyring
)

make_cross_root() {
    [ -n "$cross" ] || return 0
    local root=${KIVORA_CROSS_ROOT:-$PWD/build/cross-root}
    [ -e "$root/.kivora-cross-root" ] || bash scripts/cross-root.sh build "$root"
}

missing=()
for p in "${extras[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ] && dpkg-checkbuilddeps debian/control 2>/dev/null; then
    make_cross_root
    exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y --no-install-recommends "${missing[@]}"
if ! dpkg-checkbuilddeps debian/control 2>/dev/null; then
    echo "Installing the Build-Depends of debian/control"
    $sudo apt-get build-dep -y --no-install-recommends ./
fi
make_cross_root
