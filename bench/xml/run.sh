#!/usr/bin/env bash
# Read XML and Get Xml Nodes on a generated catalogue of about 50 MB (or $1 MB), through the
# runner of a release build: wall time and peak memory (maximum resident set) of each graph, and
# of xmllint --xpath selecting the same names, for comparison (Debian's libxml2-utils). For
# paired, repeated runs against xmllint: bench/e2e/compare.py --workloads XML.
#   bench/xml/run.sh [MB] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
mb=${1:-50}
build=${2:-build/release}
if [[ ! -x $build/bin/plovdex-run ]]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target plovdex-run plovdex
    build=build/release
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/plovdex-xml-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/xml/generate_catalogue.py "$work/catalogue.xml" --mb "$mb"

read_xml='{"id": "catalogue", "kind": "ReadXml", "inputs": {"File": "catalogue.xml"}}'
get_nodes() {  # id, identifier
    printf '{"id": "%s", "kind": "GetXmlNodes", "inputs": {"Xml": {"link": "catalogue.Xml"}, "Identifier": "%s"}}' "$1" "$2"
}
echo "{\"nodes\": [$read_xml]}" >"$work/read.json"
echo "{\"nodes\": [$read_xml, $(get_nodes names /catalogue/part/name)]}" >"$work/names.json"
echo "{\"nodes\": [$read_xml, $(get_nodes one "//part[@id='P-0000100']")]}" >"$work/one.json"
echo "{\"nodes\": [$read_xml, $(get_nodes parts part)]}" >"$work/parts.json"

runner=$(realpath "$build/bin/plovdex-run")
printf '%-44s %10s %12s\n' graph seconds peak_MB
for graph in read names one parts; do
    report=$work/$graph.time
    (cd "$work" && /usr/bin/time -f '%e %M' -o "$report" "$runner" "$graph.json" >"$graph.out")
    read -r seconds peak_kb <"$report"
    case $graph in
        read) what="Read XML" ;;
        names) what="Read XML + Get Xml Nodes /catalogue/part/name" ;;
        one) what="Read XML + Get Xml Nodes //part[@id=...]" ;;
        parts) what="Read XML + Get Xml Nodes part" ;;
    esac
    printf '%-44s %10s %12d\n' "$what" "$seconds" $((peak_kb / 1024))
    tail -n 1 "$work/$graph.out" | sed 's/^/    /'
done
if command -v xmllint >/dev/null; then
    report=$work/xmllint.time
    /usr/bin/time -f '%e %M' -o "$report" xmllint --xpath /catalogue/part/name \
        "$work/catalogue.xml" >"$work/xmllint.out"
    read -r seconds peak_kb <"$report"
    printf '%-44s %10s %12d\n' "xmllint --xpath /catalogue/part/name" "$seconds" \
        $((peak_kb / 1024))
    echo "    $(grep -c '<name>' "$work/xmllint.out") names"
fi
