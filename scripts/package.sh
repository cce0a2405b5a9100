#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds the Debian packages kivora, kivora-server and their
# -dbgsym packages with dpkg-buildpackage, from a copy of the tree's files (what git tracks or
# would track) in build/deb/kivora, so the results land in build/deb/ and nothing of an earlier
# build gets in. Then checks what the packages hold.
#   DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh   skips the test suite inside the build
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
out=build/deb
rm -rf "$out"
mkdir -p "$out/kivora"
git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$out/kivora"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${KIVORA_JOBS:-$(nproc)}"
(cd "$out/kivora" && dpkg-buildpackage -us -uc -b)
bash tests/install/package_contents.sh "$out"
ls "$out"/*.deb
