#!/usr/bin/env bash
# Sets up a fresh machine, builds the release configuration and runs the first example graph:
# a parts list read, filtered, grouped by supplier and written, with its listing shown.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
# Only what the example needs: the runner, the plug-in it loads and their catalogues (the
# catalogues are built with both), not the tests and benchmarks.
cmake --build --preset release --target plovdex-run plovdex
exec build/release/bin/plovdex-run --list filter examples/parts/parts.json "$@"
