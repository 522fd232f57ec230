#!/usr/bin/env bash
# Runs what a newcomer runs in a checkout, as the README and scripts/run-example.sh write it, in
# a copy of the checkout's tracked files made a repository of its own, and fails when git status
# then shows anything: every file the commands and the example graphs write must land where git
# ignores it. Skipped (77) where there is no git or the source is no checkout.
# Usage: commands-leave-checkout-clean.sh SOURCE_DIR RUNNER WORK_DIR [GIT]
set -euo pipefail
source_dir=$1 runner=$2 work=$3 git=${4:-git}

if ! command -v "$git" >/dev/null || ! "$git" -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    echo "no git or no checkout at $source_dir: skipped"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
# The tracked files as they are in the working tree, so that the test sees the .gitignore files
# and commands being changed; files deleted but not yet out of the index are left out.
"$git" -C "$source_dir" ls-files -z |
    (cd "$source_dir" && tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) |
    tar -xf - -C "$work"
cd "$work"
git_here=("$git" -c user.name=test -c user.email=test@localhost -c core.hooksPath=/dev/null)
"${git_here[@]}" init -q .
"${git_here[@]}" add -f -A .
"${git_here[@]}" commit -q -m "the checkout"
# The runner where the commands name it: the release build's, which a build leaves ignored.
mkdir -p build/release/bin
ln -s "$runner" build/release/bin/plovdex-run

commands=()
# The example script's own run, without the set-up and build before it.
while IFS= read -r line; do commands+=("${line#exec }"); done \
    < <(grep -E '^exec build/release/bin/plovdex-run ' scripts/run-example.sh | sed 's/ "\$@"$//')
# The README's "Running graphs" commands, without their comments.
while IFS= read -r line; do commands+=("$line"); done < <(
    awk '/^## Running graphs/ { on = 1; next } /^## / { on = 0 }
         on && /^    build\/release\/bin\/plovdex-run / { sub(/^    /, ""); sub(/ +#.*/, ""); print }' README.md)
if ((${#commands[@]} < 8)); then
    printf 'found only %d commands in scripts/run-example.sh and the README:\n' "${#commands[@]}" >&2
    printf '  %s\n' "${commands[@]}" >&2
    exit 1
fi

failed=0
for command in "${commands[@]}"; do
    # Written to be pasted into a shell: words split at spaces, no quoting in them.
    read -r -a words <<<"$command"
    if ! "${words[@]}" >/dev/null 2>run.err; then
        echo "failed: $command" >&2
        cat run.err >&2
        failed=1
    fi
    rm -f run.err
done
# Every example graph a newcomer may run next; a graph may end with 1 or 2 (the messages example
# fails on purpose, and the load example needs --load): only what they write counts here.
for graph in examples/*/*.json; do
    build/release/bin/plovdex-run "$graph" >/dev/null 2>&1 || true
done

status=$("$git" status --porcelain --untracked-files=all)
if [[ -n $status ]]; then
    echo "the commands left files git shows:" >&2
    echo "$status" >&2
    failed=1
fi
exit "$failed"
