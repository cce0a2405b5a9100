#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures the seed corpus once from kivora-server (sample data, the fuzz targets' own
# settings) into tests/fuzz/corpus/. Lists are cut to a few records so the seeds stay small;
# the id lists stay whole. Usage: bash tests/fuzz/capture-seeds.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:-build/release}/bin"
settings=tests/fuzz/fuzz-settings.json
out=tests/fuzz/corpus
server="$bin/kivora-server"
data=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT

"$server" --port 0 --data "$data" --settings "$settings" --languages languages >"$data/log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -qE '^[0-9]+$' "$data/log" && break; sleep 0.1; done
port=$(grep -m1 -E '^[0-9]+$' "$data/log")
api="http://127.0.0.1:$port/kivora/api.php"
digest() { "$server" --settings "$settings" --print-digest "$1"; }
key() { "$server" --settings "$settings" --print-key; }

# post <command> [field=value...]: the reply body
post() {
    local command=$1; shift
    local args=(--data-urlencode "command=$command" --data-urlencode "key=$(key)")
    for f in "$@"; do args+=(--data-urlencode "$f"); done
    curl -s "${args[@]}" "$api"
}
# Cuts every list to its first records; keeps the rest of the reply as the server wrote it.
small() { jq -c 'with_entries(if (.value | type) == "array" and (.key | startswith("all_") | not)
                               then .value |= .[:3] else . end)'; }
save() { printf '%s' "$1" >"$out/reply/$2"; }

mkdir -p "$out/reply" "$out/push" "$out/language"
p1=$(digest 888123456); n1=$(digest 1234)
p2=$(digest 877654321); n2=$(digest 5678)

save "1$(post 1 phone_number="$p1" pin="$n1" | small)" signin-member
save "1$(post 1 phone_number="$p1" pin="$(digest 9999)")" signin-wrong-pin
save "5$(post 5 | small)" catalogue
save "4$(post 4 phone_number="$p1" pin="$n1" mass_discounts_last_update=0 history_last_update=0 \
        personal_discounts_last_update=0 merchants_last_update=0 stores_last_update=0 | small)" update-all
save "4$(post 4 phone_number="$p1" pin="$n1" mass_discounts_last_update=4102444800 \
        history_last_update=4102444800 personal_discounts_last_update=4102444800 \
        merchants_last_update=4102444800 stores_last_update=4102444800)" update-nothing-new
save "6$(post 6 phone_number="$p2" pin="$n2" old_phone_number="$p1" old_pin="$n1" | small)" change-account
save "4$(post 2 phone_number="$p1" pin="$n1" dob=1990-01-01 email=a@b.bg first_name=A last_name=B gender=1)" \
    details-reply-as-update

# Push messages as the server's push channel delivers them.
channel="http://127.0.0.1:$port/kivora/push/"
sender=$(jq -r .pushSenderId "$settings")
reg=$(curl -s --data-urlencode "sender_id=$sender" "${channel}register" | jq -r .registration_id)
i=0
for text in 'a:personal_discounts;DETAIL,b:5001;1056' 'a:mass_discounts' 'a:mass_discounts;DETAIL,b:12;1003' \
    'a:mass_discounts;DETAIL'; do
    "$server" --port "$port" --data "$data" --settings "$settings" --push "$text" --push-to "$reg" >/dev/null
    curl -s "${channel}poll?registration_id=$reg&wait_ms=1000" | jq -j '.messages | join("\n")' \
        >"$out/push/message-$i"
    i=$((i + 1))
done

# The language file as the server serves it.
curl -s -X POST "http://127.0.0.1:$port/kivora/languages/lang_bg.xml" >"$out/language/lang_bg.xml"
ls -l "$out"/*
