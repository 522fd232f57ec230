#!/usr/bin/env bash
# Packs a release build as a Debian package (cpack, from the build tree: nothing is built
# again), installs it with dpkg, runs the installed program (its --version and an installed
# example graph) and purges the package, checking that it leaves nothing behind.
# It changes the system's /usr while it runs, so it is CI's step: it needs root and refuses to
# touch a plovdex package that is already installed.
# Usage: scripts/check-deb.sh [release build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)

if [[ $(id -u) -ne 0 ]]; then
    echo "check-deb.sh installs a package into the system: run it as root (CI does)" >&2
    exit 1
fi
if dpkg-query -W -f='${Status}' plovdex 2>/dev/null | grep -q "ok installed"; then
    echo "a plovdex package is already installed; leaving it alone" >&2
    exit 1
fi

rm -f "$build"/plovdex_*.deb
(cd "$build" && cpack -G DEB >/dev/null 2>"$build/cpack-deb.log") || { cat "$build/cpack-deb.log" >&2; exit 1; }
deb=$(echo "$build"/plovdex_*.deb)
echo "== $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p'

work=$(mktemp -d)
trap 'dpkg --purge plovdex >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg --install "$deb" >/dev/null
dpkg-query -L plovdex >"$work/files"

plovdex-run --version
cp -r /usr/share/doc/plovdex/examples/parts "$work/"
(cd "$work" && plovdex-run --list filter parts/parts.json >"$work/report.txt")
grep -q "^filter (ApplyFilter): succeeded" "$work/report.txt"
echo "  the installed example ran: $(grep -m 1 " nodes: " "$work/report.txt")"

dpkg --purge plovdex >/dev/null
left=()
while IFS= read -r path; do
    [[ -e $path || -L $path ]] || continue
    # A folder the system shares with other packages (/usr/lib, /usr/share/doc) stays.
    [[ -d $path ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$work/files"
if ((${#left[@]} > 0)); then
    printf 'left behind by purging the package: %s\n' "${left[@]}" >&2
    exit 1
fi
echo "  purged: nothing of its $(wc -l <"$work/files") paths is left"
