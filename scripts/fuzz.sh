#!/usr/bin/env bash
# Runs every libFuzzer target over its seed corpus for a bounded time (default 60 s each), as
# many at once as there are cores, and fails on any crash, leak or timeout. Needs a build with
# PLOVDEX_FUZZ=ON (the sanitize preset has it).
# Usage: scripts/fuzz.sh [build dir] [seconds per target]
# A longer local run: scripts/fuzz.sh build/sanitize 600
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/sanitize}
seconds=${2:-60}
parallel=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target: new inputs go to a scratch copy of its seeds, so the committed ones stay as they are.
fuzz_one() {
    local name=$1 target="$build/bin/fuzz_$1"
    [[ -x $target ]] || { echo "missing fuzzer $target" >"$work/$name.log"; return 1; }
    mkdir -p "$work/$name" "$work/tmp-$name"
    cp -r "fuzz/corpus/$name/." "$work/$name/"
    TMPDIR="$work/tmp-$name" "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$name-" "$work/$name" >"$work/$name.log" 2>&1
}

names=()
for corpus in fuzz/corpus/*/; do names+=("$(basename "$corpus")"); done
echo "== fuzzing ${#names[@]} targets for ${seconds}s each, $parallel at a time"
pids=()
for name in "${names[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    fuzz_one "$name" &
    pids+=("$!")
done

status=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        result=ok
    else
        result=FAILED
        status=1
        mkdir -p build/fuzz-artifacts
        cp "$work/$name"-* build/fuzz-artifacts/ 2>/dev/null || true
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log")
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/$name.log")
    echo "  $name: $result, ${runs:-?} runs, ${speed:-?}/s, peak ${rss:-?} MB"
    if [[ $result == FAILED ]]; then tail -n 60 "$work/$name.log" >&2; fi
done
exit $status
