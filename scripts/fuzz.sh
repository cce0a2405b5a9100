#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (the `fuzz` preset: clang, ASan, UBSan, libFuzzer) and runs each
# for SECONDS (default 60), side by side. The seeds (tests/fuzz/corpus) and reproducers
# (tests/fuzz/regressions) are only read; what the fuzzer finds goes to build/fuzz/corpus.
# A crash, sanitizer report or leak leaves its input in build/fuzz/artifacts and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

export QT_QPA_PLATFORM=offscreen TZ=Europe/Sofia LANG=C.UTF-8 LC_ALL=C.UTF-8
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

declare -A maxlen=([reply]=16384 [push]=2048 [language]=16384)
pids=()
for target in reply push language; do
    corpus=build/fuzz/corpus/$target
    artifacts=build/fuzz/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    build/fuzz/bin/kivora_fuzz_$target -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
        -max_len="${maxlen[$target]}" -dict=tests/fuzz/$target.dict -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" tests/fuzz/corpus/$target tests/fuzz/regressions/$target \
        >"build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    target=$(echo reply push language | cut -d' ' -f$((i + 1)))
    if wait "${pids[$i]}"; then
        status=ok
    else
        status=FAILED
        failed=1
    fi
    # The last status line: executions, coverage (cov) and features (ft).
    echo "fuzz $target: $status; $(grep -E '^#[0-9]+' "build/fuzz/$target.log" | tail -1)"
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "build/fuzz/$target.log" | tr '\n' ' '
    echo
    [ "$status" = ok ] || tail -60 "build/fuzz/$target.log"
done
exit "$failed"
