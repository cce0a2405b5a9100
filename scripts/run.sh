#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, starts kivora-server with its sample data on loopback
# and opens the client against it. Closing the client stops the server.
# Extra arguments go to the client (e.g. --dpi 320 --size 720x1280).
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/release/bin

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run the client under a virtual display:"
    echo "    xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/run.sh"
    echo "or take the scripted tour, which writes a picture of every step (with the server running:"
    echo "    $bin/kivora-server --data /tmp/kivora-demo & )"
    echo "    $bin/kivora-tour --tour /tmp/kivora-tour"
    exit 1
fi

# Without --port the server listens where the compiled-in endpoint points, the same
# settings the client was built with.
data="${XDG_DATA_HOME:-$HOME/.local/share}/kivora-demo-server"
mkdir -p "$data"
log="$data/server.log"
"$bin/kivora-server" --data "$data" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT

# The server prints its port once it listens.
for _ in $(seq 100); do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "kivora-server did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    grep -qE '^[0-9]+$' "$log" && break
    sleep 0.1
done
echo "kivora-server listens on port $(grep -m1 -E '^[0-9]+$' "$log" || echo '?'); its log: $log"

"$bin/kivora" "$@"
