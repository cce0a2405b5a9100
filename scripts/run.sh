#!/usr/bin/env bash
# Installs what is missing, builds, starts kivora-server with its sample data on loopback
# and opens the client against it. Closing the client stops the server.
# Extra arguments go to the client (e.g. --dpi 320 --size 720x1280).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/bin
# The demo server listens where the configured endpoint points.
port=$(grep -o '"serverEndpoint": *"[^"]*"' deploy/demo.json | sed -E 's|.*://[^:/"]+:([0-9]+).*|\1|')
data="${XDG_DATA_HOME:-$HOME/.local/share}/kivora-demo-server"
mkdir -p "$data"

"$bin/kivora-server" --port "$port" --data "$data" > >(head -n 1 >/dev/null) &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run the client under a virtual display:"
    echo "    xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/run.sh"
    echo "or take the scripted tour, which writes screenshots:"
    echo "    $bin/kivora --tour /tmp/kivora-tour"
    exit 1
fi
"$bin/kivora" "$@"
