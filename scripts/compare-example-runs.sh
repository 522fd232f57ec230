#!/usr/bin/env bash
# Runs every example graph with two runners and says where what they give differs: the text
# report (with the example's listing and print-out), --json, the page (--html), the saved
# results (--save), and every file the graph wrote. Times are the only thing set aside, as no
# two runs take the same time. For a change that must not change what a user sees (moving
# code, a new way to pass things around), the answer is "the same".
# Usage: scripts/compare-example-runs.sh BEFORE_RUNNER AFTER_RUNNER [WORK_DIR]
# Exit status 0 when the same, 1 when anything differs (the differences on stdout).
set -euo pipefail
cd "$(dirname "$0")/.."
examples=$(pwd)/examples
if [[ $# -lt 2 ]]; then
    echo "usage: scripts/compare-example-runs.sh BEFORE_RUNNER AFTER_RUNNER [WORK_DIR]" >&2
    exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"

# example:graph:node listed and printed:example whose saved results it loads ("-": none)
runs=(parts:parts:filter:- export:export:available:- xml:catalogue:cheap:-
      messages:messages:small:- per-group:per-group:file-names:- load:load:well-stocked:parts
      warehouse:warehouse:low-graz:-)

# Times of nodes and of the run, in the page ("time: 1.23 ms"), in --json ("seconds": 0.0012)
# and in the saved results, stand as "T".
normalize() {
    sed -E -e 's/("seconds": )[0-9.e+-]+/\1T/g' \
        -e 's/[0-9]+(\.[0-9]+)? (µs|ms|s)\b/T/g' "$1"
}

run_all() {
    local runner=$1 out=$2
    rm -rf "$out"
    mkdir -p "$out"
    local entry example graph node loads
    for entry in "${runs[@]}"; do
        IFS=: read -r example graph node loads <<<"$entry"
        local dir=$out/$example
        mkdir -p "$dir"
        cp -r "$examples/$example" "$dir/"
        local load=()
        if [[ $loads != - ]]; then
            cp -r "$examples/$loads" "$dir/"
            (cd "$dir" && "$runner" --save "$loads.results.json" "$loads/$loads.json" >/dev/null 2>&1) || true
            load=(--load "$loads.results.json")
        fi
        local g=$example/$graph.json
        (
            cd "$dir"
            set +e
            "$runner" "${load[@]}" --list "$node" --print "$node" "$g" >report.txt 2>report.err
            echo "exit $?" >>report.err
            "$runner" "${load[@]}" --json --list "$node" "$g" >report.json 2>json.err
            echo "exit $?" >>json.err
            "$runner" "${load[@]}" --html page.html --print "$node" "$g" >/dev/null 2>page.err
            echo "exit $?" >>page.err
            "$runner" "${load[@]}" --save saved.json "$g" >/dev/null 2>save.err
            echo "exit $?" >>save.err
        )
    done
}

run_all "$before" "$work/before"
run_all "$after" "$work/after"

status=0
while IFS= read -r file; do
    a=$work/before/$file
    b=$work/after/$file
    if [[ ! -e $b ]]; then
        echo "only before: $file"
        status=1
    elif ! diff -u --label "before/$file" --label "after/$file" <(normalize "$a") <(normalize "$b"); then
        status=1
    fi
done < <(cd "$work/before" && find . -type f | sed 's|^\./||' | sort)
while IFS= read -r file; do
    if [[ ! -e $work/before/$file ]]; then
        echo "only after: $file"
        status=1
    fi
done < <(cd "$work/after" && find . -type f | sed 's|^\./||' | sort)
if [[ $status -eq 0 ]]; then
    echo "the same: $(cd "$work/before" && find . -type f | wc -l) files of ${#runs[@]} examples"
fi
exit $status
