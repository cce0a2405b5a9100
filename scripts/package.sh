#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds the Debian packages kivora, kivora-server and their
# -dbgsym packages with dpkg-buildpackage, from a copy of the tree's files (what git tracks or
# would track) in build/deb/kivora, so the results land in build/deb/ and nothing of an earlier
# build gets in. Then checks what the packages hold, and lintian: no error, no warning.
#   DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh   skips the test suite inside the build
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
out=build/deb
rm -rf "$out"
mkdir -p "$out/kivora"
if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$out/kivora"
else
    tar --exclude=./build --exclude='./obj-*' -cf - . | tar -xf - -C "$out/kivora"
fi
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${KIVORA_JOBS:-$(nproc)}"
(cd "$out/kivora" && dpkg-buildpackage -us -uc -b)
bash tests/install/package_contents.sh "$out"
lintian -EvIL +pedantic --fail-on error,warning "$out"/kivora_*.changes
ls "$out"/*.deb
