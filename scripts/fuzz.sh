#!/usr/bin/env bash
# Builds the fuzz entry points with clang's libFuzzer (with ASan and UBSan)
# and runs each for SECONDS (default 60). Findings land in build-fuzz/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
if ! command -v clang++ >/dev/null; then
    echo "The fuzz build needs clang; install it with:"
    echo "sudo apt-get install -y clang"
    exit 1
fi
build="$here/build-fuzz"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZP_FUZZ=ON -DZP_SANITIZE=ON -DZP_TESTS=OFF -DZP_BENCH=OFF -DZP_WINDOW=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
cd "$build"
for fuzzer in picture_fuzz png_fuzz targa_fuzz slide_fuzz rendering_fuzz menu_file_fuzz script_fuzz \
    help_file_fuzz font_fuzz; do
    mkdir -p "corpus-$fuzzer"
    echo "== $fuzzer"
    "./$fuzzer" -max_total_time="$seconds" "corpus-$fuzzer" 2>&1 | tail -n 2
done
