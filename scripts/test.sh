#!/usr/bin/env bash
# Builds zpaint and its tests and runs them, with warnings as errors. With
# --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-sanitize/); with --release it is an optimised Release build (in
# build-release/). The plain run also builds the page for the browser and
# runs its tests in headless Chromium (scripts/web.sh --test).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install_deps.sh"
build="$here/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZP_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    build="$here/build-sanitize"
    flags=(-DCMAKE_BUILD_TYPE=Debug -DZP_SANITIZE=ON -DZP_BENCH=OFF -DZP_WERROR=ON)
elif [ "${1:-}" = "--release" ]; then
    build="$here/build-release"
    flags=(-DCMAKE_BUILD_TYPE=Release -DZP_WERROR=ON)
fi
# ZP_JOBS: how many compilers and tests run at once (default: every core).
jobs="${ZP_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs"
if [ $# -eq 0 ]; then
    bash "$here/scripts/web.sh" --test
fi
