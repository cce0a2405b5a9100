#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds the Debian packages kivora, kivora-server and their
# -dbgsym packages with dpkg-buildpackage, from a copy of the tree's files (what git tracks or
# would track) in build/deb/kivora, so the results land in build/deb/ and nothing of an earlier
# build gets in. Then checks what the packages hold, and lintian: no error, no warning.
#   DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh   skips the test suite inside the build
#   bash scripts/package.sh --arch arm64   cross builds them for arm64 (profiles cross, nocheck)
#                             inside the root of scripts/cross-root.sh, made when missing
#                             (KIVORA_CROSS_ROOT), into build/deb-arm64/*_arm64.deb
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

# copy_tree DIR: the tree's files, without what a build left.
copy_tree() {
    mkdir -p "$1"
    if git rev-parse --git-dir >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard |
            tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$1"
    else
        tar --exclude=./build --exclude='./obj-*' -cf - . | tar -xf - -C "$1"
    fi
}
jobs=${KIVORA_JOBS:-$(nproc)}

if [ -n "$arch" ]; then
    bash scripts/install-deps.sh --cross arm64
    root=${KIVORA_CROSS_ROOT:-$PWD/build/cross-root}
    out=build/deb-arm64
    rm -rf "$out"
    copy_tree "$out/kivora"
    # Inside the root the source tree is /src; what debian/control names beyond the root's own
    # packages is installed there first.
    bash scripts/cross-root.sh exec "$root" env DEB_BUILD_OPTIONS="nocheck parallel=$jobs" sh -euc '
        cd "/src/$1/kivora"
        dpkg-checkbuilddeps -a arm64 -P cross,nocheck 2>/dev/null ||
            apt-get build-dep -y -q -a arm64 -P cross,nocheck ./
        dpkg-buildpackage -us -uc -b --host-arch=arm64 --build-profiles=cross,nocheck
    ' sh "$out"
    ls "$out"/*_arm64.deb
    exit 0
fi

bash scripts/install-deps.sh
out=build/deb
rm -rf "$out"
copy_tree "$out/kivora"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$jobs"
(cd "$out/kivora" && dpkg-buildpackage -us -uc -b)
bash tests/install/package_contents.sh "$out"
lintian -EvIL +pedantic --fail-on error,warning "$out"/kivora_*.changes
ls "$out"/*.deb
