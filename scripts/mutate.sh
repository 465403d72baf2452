#!/usr/bin/env bash
# Applies each one-line mutation of scripts/mutations.txt to a copy of the
# tree, runs the suite (the window cases aside) and prints the mutations no
# test caught. Lines of the list: file, text, replacement, what it breaks,
# separated by tabs; `#` starts a comment. Exit status 1 when one survived
# or no longer applies.
#   scripts/mutate.sh [LIST]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
list="${1:-$here/scripts/mutations.txt}"
jobs="$(nproc)"
work="$(mktemp -d /tmp/zpaint-mutate-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# The tree as it stands, uncommitted changes included, without build output.
(cd "$here" && git ls-files -co --exclude-standard -z | tar --null -T - -cf -) |
    (cd "$work" && tar -xf -)
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZP_BENCH=OFF >/dev/null
cmake --build "$work/build" -j"$jobs" >/dev/null
run_suite() {
    (cd "$work/build" && ctest -j"$jobs" -E '^window\.' --timeout 60 --stop-on-failure \
        >/dev/null 2>&1)
}
run_suite || { echo "mutate: the suite fails without any mutation" >&2; exit 2; }

caught=0 survived=0 stale=0
while IFS=$'\t' read -r file text replacement what || [ -n "$file" ]; do
    case "$file" in '' | '#'*) continue ;; esac
    target="$work/$file"
    cp "$target" "$work/original"
    if ! python3 - "$target" "$text" "$replacement" <<'PY'; then
import sys
path, text, replacement = sys.argv[1:4]
source = open(path, encoding="utf-8").read()
if source.count(text) != 1:
    sys.exit(1)
open(path, "w", encoding="utf-8").write(source.replace(text, replacement))
PY
        echo "STALE     $file: the text is not there once: $text"
        stale=$((stale + 1))
        continue
    fi
    if ! cmake --build "$work/build" -j"$jobs" >/dev/null 2>&1; then
        result="caught (does not build)"
        caught=$((caught + 1))
    elif run_suite; then
        result="SURVIVED"
        survived=$((survived + 1))
    else
        result="caught"
        caught=$((caught + 1))
    fi
    printf '%-9s %s: %s\n' "$result" "$file" "$what"
    cp "$work/original" "$target"
    touch "$target"
done <"$list"
cmake --build "$work/build" -j"$jobs" >/dev/null 2>&1 || true
echo "mutate: $caught caught, $survived survived, $stale no longer apply"
[ "$survived" -eq 0 ] && [ "$stale" -eq 0 ]
