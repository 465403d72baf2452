#!/usr/bin/env bash
# Builds zpaint and starts it in a window (extra arguments go to zpaint), in
# a working folder of its own: ${XDG_DATA_HOME:-~/.local/share}/zpaint, set
# up from data/ on the first run. Without a display it runs the demo script
# headless in a fresh temporary folder set up the same way, and names every
# picture the demo wrote there.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install_deps.sh" --run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target zpaint >/dev/null

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    work="$(mktemp -d "${TMPDIR:-/tmp}/zpaint-demo-XXXXXX")"
    cp "$here"/data/* "$work/"
    echo "No display: running the demo script headless in $work"
    (cd "$work" && "$here/build/zpaint" --headless --script="$here/data/demo.txt" "$@")
    echo "Pictures written:"
    for picture in "$work"/*.png; do
        [ -e "$picture" ] && echo "  $picture"
    done
    exit 0
fi

work="${XDG_DATA_HOME:-$HOME/.local/share}/zpaint"
if [ ! -d "$work" ]; then
    mkdir -p "$work"
    cp "$here"/data/* "$work/"
    echo "Set up $work from $here/data (delete it to set it up again)"
fi
cd "$work"
exec "$here/build/zpaint" "$@"
