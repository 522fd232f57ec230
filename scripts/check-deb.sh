#!/usr/bin/env bash
# Builds the Debian packages from debian/ (dpkg-buildpackage, in a clone of the checkout's
# committed tree, so that nothing uncommitted or left by a run gets in), checks them with lintian
# (any error or warning fails), installs them with dpkg, runs the installed program (its
# --version, an installed example from a copy, and the refusal to run one in place) and purges
# them, checking that they leave nothing behind.
# It changes the system's /usr while it runs, so it is CI's step: it needs root and refuses to
# touch plovdex packages that are already installed.
# Usage: scripts/check-deb.sh [folder to keep the built packages in]
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(plovdex plovdex-dev libplovdex0.1 librulehost0.1)

if [[ $(id -u) -ne 0 ]]; then
    echo "check-deb.sh installs packages into the system: run it as root (CI does)" >&2
    exit 1
fi
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        echo "the package $package is already installed; leaving it alone" >&2
        exit 1
    fi
done
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "note: the packages are built from the last commit, not from the changes in the checkout" >&2
fi

work=$(mktemp -d)
trap 'dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks . "$work/plovdex"

# CI has tested the release build; the package's build makes the libraries, the runner and the
# catalogues only (debian/rules), on every processor, and no debug symbol packages, which would
# hold the packages they belong to installed.
echo "== dpkg-buildpackage"
at=$SECONDS
(cd "$work/plovdex" &&
    DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
    { tail -n 100 "$work/build.log" >&2; exit 1; }
echo "  built in $((SECONDS - at)) s:"
for deb in "$work"/*.deb; do
    dpkg-deb --show --showformat='  ${Package} ${Version} (${Installed-Size} KiB): ${Depends}\n' "$deb"
done
if [[ -n ${1:-} ]]; then
    mkdir -p "$1"
    cp "$work"/*.deb "$1"/
fi

echo "== lintian"
lintian --fail-on error,warning --display-info "$work"/*.changes

echo "== installed"
dpkg --install "$work"/*.deb >/dev/null
for package in "${packages[@]}"; do dpkg-query -L "$package"; done | sort -u >"$work/files"

plovdex-run --version
examples=/usr/share/doc/plovdex/examples
mkdir "$work/copy"
cp -r "$examples" "$work/copy/"
(cd "$work/copy" && plovdex-run --list filter examples/parts/parts.json >"$work/report.txt")
grep -q "^filter (ApplyFilter): succeeded" "$work/report.txt"
echo "  an installed example ran from a copy: $(grep -m 1 " nodes: " "$work/report.txt")"
# Run in place it is refused before any node writes, and says how to copy the examples: as root,
# who could write there, and as a user, who cannot.
for case in "root xml/catalogue.json" "nobody parts/parts.json"; do
    read -r user graph <<<"$case"
    status=0
    runuser -u "$user" -- plovdex-run "$examples/$graph" >/dev/null 2>"$work/refusal.txt" || status=$?
    if [[ $status -ne 2 ]] || ! grep -q "cp -r $examples " "$work/refusal.txt" ||
        grep -qi "permission denied" "$work/refusal.txt"; then
        echo "an installed example run in place as $user should be refused ($status):" >&2
        cat "$work/refusal.txt" >&2
        exit 1
    fi
done
echo "  run in place, it was refused: $(cat "$work/refusal.txt")"

dpkg --purge "${packages[@]}" >/dev/null
left=()
while IFS= read -r path; do
    [[ -e $path || -L $path ]] || continue
    [[ $path == /. ]] && continue
    # A folder the system shares with other packages (/usr/lib, /usr/share/doc) stays.
    [[ -d $path ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$work/files"
if [[ -e $examples ]]; then left+=("$examples"); fi
if ((${#left[@]} > 0)); then
    printf 'left behind by purging the packages: %s\n' "${left[@]}" >&2
    exit 1
fi
echo "  purged: nothing of their $(wc -l <"$work/files") paths is left"
