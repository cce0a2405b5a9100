#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kivora needs: the
# Build-Depends of debian/control, and what only the developer's scripts use (fuzzing,
# benchmarks, a virtual display, the package checks).
# Idempotent: does nothing when everything is present, updates the package lists once otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

extras=(
    dpkg-dev                       # reads debian/control and checks its Build-Depends
    clang-14 libfuzzer-14-dev      # the fuzz preset
    libbenchmark-dev               # bench/
    xvfb xauth                     # scripts/run.sh under a virtual display
    lintian diffoscope-minimal     # the package checks
)

missing=()
for p in "${extras[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ] && dpkg-checkbuilddeps debian/control 2>/dev/null; then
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
