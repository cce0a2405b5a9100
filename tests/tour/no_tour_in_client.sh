#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# no_tour_in_client.sh NM CLIENT TOUR
# The client members run carries none of the scripted walkthrough's classes; the tour
# program, read the same way, does (so an unreadable or stripped file cannot pass).
set -euo pipefail
nm=$1
client=$2
tour=$3
classes='Tour|TourOptions|UserInput|AccessibleItems|ScriptedStart|FirstFrameReport'
pattern="(^|[^A-Za-z0-9_])($classes)(::|$|[^A-Za-z0-9_:])"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
symbols() {
    "$nm" -C "$1" 2>/dev/null | awk '{ $1 = ""; $2 = ""; print }'
}
client_symbols=$(symbols "$client")
grep -q 'Kivora::' <<<"$client_symbols" || fail "no class symbols readable in $client"
if found=$(grep -E "$pattern" <<<"$client_symbols"); then
    fail "$client carries the tour's code: $(head -5 <<<"$found")"
fi
grep -Eq "$pattern" < <(symbols "$tour") || fail "the tour's classes are not found in $tour either"
echo "kivora: none of $classes"
