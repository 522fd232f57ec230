#!/usr/bin/env bash
# Installs the Debian packages plovdex builds, tests and benchmarks with (only those missing),
# and any packages named as arguments (CI's own tools).
# Usage: scripts/install-deps.sh [more packages...]
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config python3 python3-jsonschema
    libgtest-dev libgmock-dev libbenchmark-dev
    libicu-dev libxml2-dev libxml2-utils nlohmann-json3-dev gettext libc-l10n
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
