#!/usr/bin/env bash
# The bash completion of plovdex-run, run as bash runs it: each case is the completions
# expected and the words of a command line, the one being completed marked with a leading "^"
# (else the last one).
# Usage: CompletionTest.sh <completion script> <plovdex-run of a build>
set -uo pipefail
script=$(realpath "$1")
runner=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '%s\n' '{"nodes": [' \
    '  {"id": "read", "kind": "ReadTable", "inputs": {"File": "a.csv"}},' \
    '  {"id": "filter", "kind": "ApplyFilter", "inputs": {"Table": "read.Table"}},' \
    '  {"id": "final", "kind": "GetRow", "inputs": {"Table": "filter.FilteredTable"}}' \
    ']}' >graph.json
mkdir folder
touch other.json notes.txt

# shellcheck source=/dev/null
source "$script"

failures=0
# check <expected completions, sorted> <words...>
check() {
    local expected=$1
    shift
    COMP_WORDS=("$runner")
    COMP_CWORD=$#
    local word
    for word in "$@"; do
        if [[ $word == ^* ]]; then
            COMP_CWORD=${#COMP_WORDS[@]}
            word=${word#^}
        fi
        COMP_WORDS+=("$word")
    done
    COMPREPLY=()
    _plovdex_run
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAILED: plovdex-run $* -> '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

check "--version" --ve
check "--json --json-rows" --js
check "--lang --language" graph.json --lan
check "filter final" graph.json --list f
check "filter final" --print ^fi graph.json
check "filter final" --list = ^f graph.json
check "final" graph.json --print=fin
check "filter final read" --save = saved.json graph.json --list ""
check "de en" --lang ""
check "de" --language = d
check "0 1" --checking-level ""
check "" nothing.json --list ""
check "folder graph.json other.json" --json ""
check "folder graph.json other.json" -- ""
check "notes.txt" --save no
# The value of an abbreviated option, after "--opt=" as bash splits it and as one word.
check "de" --lan = d
check "de" --lan=d
check "0 1" --checki ""
# The graph wherever it stands: past an abbreviated option's value, and after the cursor.
check "filter final read" --li ^"" graph.json
check "filter final" --pri read graph.json --list f
check "filter final read" --output ^"" --json graph.json
# NODE.PORT: the output ports of the node's kind, as plovdex-run --kinds lists them.
check "filter.Cells filter.FilteredTable filter.Indicies" graph.json --output filter.
check "filter.FilteredTable" --list = ^filter.F graph.json
check "final.Row" --print ^final. graph.json
check "" graph.json --output nothing.
# The new options' values, and their short forms' values skipped in looking for the graph.
check "csv json tsv" --format ""
check "" --set ""
check "filter final read" -q -D A=b --list ^"" graph.json
check "--check --checking-level" --chec
# The FILE of --output NODE.PORT=FILE, and the graph found past it.
check "notes.txt" --output read.Table = no
check "notes.txt" --out = read.Table = no
check "filter final read" --output read.Table = notes.txt graph.json --list ^""
check "--quiet" --qu
if ((failures > 0)); then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "every completion case passed"
