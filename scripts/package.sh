#!/usr/bin/env bash
# Installs what is missing, builds the release preset and makes the Debian packages
# kivora and kivora-server (build/release/packages/*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
cpack --preset deb
ls build/release/packages/*.deb
