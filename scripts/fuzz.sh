#!/usr/bin/env bash
# Runs every libFuzzer target over its seed corpus for a bounded time (default 60 s each) and
# fails on any crash, leak or timeout. Needs a build with PLOVDEX_FUZZ=ON (the sanitize preset
# has it). Usage: scripts/fuzz.sh [build dir] [seconds per target]
# A longer local run: scripts/fuzz.sh build/sanitize 600
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/sanitize}
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    target="$build/bin/fuzz_$name"
    [[ -x $target ]] || { echo "missing fuzzer $target" >&2; status=1; continue; }
    # New inputs go to a scratch copy; the committed seeds stay as they are.
    mkdir -p "$work/$name"
    cp -r "$corpus". "$work/$name/"
    echo "== fuzz $name for ${seconds}s"
    if ! TMPDIR="$work" "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$work/$name-" "$work/$name" \
            2>"$work/$name.log"; then
        status=1
        tail -n 60 "$work/$name.log" >&2
        mkdir -p build/fuzz-artifacts && cp "$work/$name"-* build/fuzz-artifacts/ 2>/dev/null || true
    fi
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$work/$name.log" \
        | sed "s/^/  $name /" || true
done
exit $status
