#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# arm64_packages.sh [REFERENCE_BIN]
# Builds the arm64 packages (scripts/package.sh --arch arm64) and runs their tour in an arm64
# root (arm64_tour.sh), making the two roots when missing: the arm64 one in the background, as
# its second stage runs mostly on one core under emulation while the cross root downloads and
# the cross build compiles. Skips, saying why, on a machine that cannot make such roots.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"

if ! reason=$(bash scripts/cross-root.sh can-run); then
    echo "SKIP: the arm64 packages and their tour: this machine cannot make their roots: $reason"
    exit 0
fi
root=${KIVORA_ARM64_ROOT:-$here/build/arm64-root}
export KIVORA_ARM64_ROOT=$root
bootstrap=
log=$(mktemp)
cleanup() {
    [ -z "$bootstrap" ] || kill -- "-$bootstrap" 2>/dev/null || true
    rm -f "$log"
}
trap cleanup EXIT
if [ ! -e "$root/.kivora-arm64-root" ]; then
    # A process group of its own, so that a failure ends all of it.
    set -m
    bash scripts/cross-root.sh run "$root" >"$log" 2>&1 &
    bootstrap=$!
    set +m
fi
start=$(date +%s)
bash scripts/package.sh --arch arm64
echo "arm64 packages built: $(($(date +%s) - start)) s"
if [ -n "$bootstrap" ]; then
    wait "$bootstrap" || {
        tail -n 30 "$log" >&2
        echo "FAIL: the arm64 root could not be made" >&2
        exit 1
    }
    bootstrap=
    echo "arm64 root made: $(($(date +%s) - start)) s"
fi
bash tests/cross/arm64_tour.sh build/deb-arm64 "$@"
