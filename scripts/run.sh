#!/usr/bin/env bash
# Builds zpaint and starts it in a window (extra arguments go to zpaint).
# Without a display it runs the demo script headless instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install_deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target zpaint >/dev/null
cd "$here/data"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: running the demo script headless (screenshot in /tmp/zpaint-demo.png)."
    exec "$here/build/zpaint" --headless --script="$here/data/demo.txt" "$@"
fi
exec "$here/build/zpaint" "$@"
