#!/usr/bin/env bash
# Installs what is missing, builds the release preset and makes the Debian packages
# kivora and kivora-server (build/release/packages/*.deb).
#   package.sh --arch arm64   cross builds them for arm64 inside the root of
#                             scripts/cross-root.sh (made when missing; KIVORA_CROSS_ROOT)
#                             into build/cross-arm64/packages/*_arm64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

arch=
case "${1:-}" in
"") ;;
--arch)
    [ "${2:-}" = arm64 ] || { echo "package.sh: --arch takes arm64" >&2; exit 2; }
    arch=arm64
    ;;
*)
    echo "usage: package.sh [--arch arm64]" >&2
    exit 2
    ;;
esac

if [ -z "$arch" ]; then
    bash scripts/install-deps.sh
    cmake --preset release
    cmake --build --preset release -j "$(nproc)"
    cpack --preset deb
    ls build/release/packages/*.deb
    exit 0
fi

bash scripts/install-deps.sh --cross arm64
root=${KIVORA_CROSS_ROOT:-$PWD/build/cross-root}
out=build/cross-arm64/packages
rm -rf "$out"
# Inside the root the source tree is /src. dpkg-shlibdeps reads the arm64 libraries' symbols.
bash scripts/cross-root.sh exec "$root" env DEB_HOST_ARCH=arm64 sh -euc '
    cd /src
    cmake --preset cross-arm64 >/dev/null
    cmake --build --preset cross-arm64 -j "$1"
    cd build/cross-arm64
    cpack -G DEB -D CPACK_DEBIAN_PACKAGE_ARCHITECTURE=arm64
' sh "${KIVORA_JOBS:-$(nproc)}"
ls "$out"/*_arm64.deb
