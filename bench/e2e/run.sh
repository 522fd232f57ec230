#!/usr/bin/env bash
# Whole-graph benchmark against the tools people would use instead (DuckDB and polars from
# Node.js, Miller, pandas, xmllint): sets up what is missing, builds the release configuration,
# and runs bench/e2e/compare.py, which generates the tables on first use. Extra arguments go to
# compare.py; a quick run while developing: bench/e2e/run.sh --rows 100000 --repeats 3
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/install-deps.sh
missing=()
command -v mlr >/dev/null || missing+=(miller)
/usr/bin/python3 -c 'import pandas' 2>/dev/null || missing+=(python3-pandas)
command -v xmllint >/dev/null || missing+=(libxml2-utils)
[[ -x /usr/bin/time ]] || missing+=(time)
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if ((node_major < 20)); then
    echo "bench/e2e needs Node.js 20 or newer with npm (found: $(node --version 2>&1 || true))" >&2
    exit 1
fi
# The peers come from bench/e2e/package-lock.json, installed afresh when it changes.
lock_sum=$(sha256sum bench/e2e/package-lock.json | cut -d' ' -f1)
if [[ $(cat bench/e2e/node_modules/.lock-sum 2>/dev/null) != "$lock_sum" ]]; then
    (cd bench/e2e && npm ci --no-audit --no-fund)
    echo "$lock_sum" >bench/e2e/node_modules/.lock-sum
fi

cmake --preset release >/dev/null
cmake --build --preset release --target plovdex-run plovdex
exec python3 bench/e2e/compare.py --runner build/release/bin/plovdex-run "$@"
