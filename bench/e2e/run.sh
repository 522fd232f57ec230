#!/usr/bin/env bash
# Whole-graph benchmark against the tools people would use instead (Miller and pandas): sets up
# what is missing, builds the release configuration, generates the tables, and runs
# bench/e2e/compare.py. Extra arguments go to compare.py (e.g. --repeats 9, --rows 100000).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/install-deps.sh
missing=()
command -v mlr >/dev/null || missing+=(miller)
/usr/bin/python3 -c 'import pandas' 2>/dev/null || missing+=(python3-pandas)
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset release >/dev/null
cmake --build --preset release --target plovdex-run plovdex
exec python3 bench/e2e/compare.py --runner build/release/bin/plovdex-run "$@"
