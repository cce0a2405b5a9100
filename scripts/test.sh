#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test: the release build's suite, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer with leak detection
# (debug-asan), then each fuzz target for 60 seconds (scripts/fuzz.sh), and last the Debian
# packages, built once by dpkg-buildpackage and checked by lintian (scripts/package.sh; the
# suite is not run again inside that build: it has just passed), then the arm64 packages, cross
# built and toured under emulation in debootstrap roots of their own
# (tests/cross/arm64_packages.sh, skipped where no such root can be made).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
ctest --preset release -j "$(nproc)"
cmake --preset debug-asan
cmake --build --preset debug-asan -j "$(nproc)"
ctest --preset debug-asan -j "$(nproc)"
bash scripts/fuzz.sh 60
DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh
bash tests/cross/arm64_packages.sh build/release/bin
