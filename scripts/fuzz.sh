#!/usr/bin/env bash
# Builds the fuzz entry points of fuzz/ with clang's libFuzzer (with ASan and
# UBSan), writes their seed corpus (fuzz/make_seeds.py) and runs each for
# SECONDS (default 60), as many at once as there are cores. Fails on any
# crash, sanitizer report, leak or time-out, and prints the reproducer.
# The corpus grows in build-fuzz/corpus-NAME; findings land in
# build-fuzz/findings/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
case "$seconds" in
    '' | *[!0-9]*)
        echo "usage: scripts/fuzz.sh [SECONDS]" >&2
        exit 2
        ;;
esac
if ! command -v clang++ >/dev/null; then
    echo "The fuzz build needs clang; install it with:"
    echo "sudo apt-get install -y clang"
    exit 1
fi
build="$here/build-fuzz"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZP_FUZZ=ON -DZP_SANITIZE=ON -DZP_TESTS=OFF -DZP_BENCH=OFF -DZP_WINDOW=OFF >/dev/null
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    exit 1
fi
cd "$build"
rm -rf seeds logs findings
python3 "$here/fuzz/make_seeds.py" seeds
mkdir -p logs findings
fuzzers=()
for src in "$here"/fuzz/*_fuzz.cpp; do
    fuzzers+=("$(basename "$src" .cpp)")
done

# One entry point: its own corpus beside the seeds; -timeout makes an input
# that takes longer than 10 s a finding, -rss_limit_mb one that grows past 2 GB,
# and a run that outlives its time by two minutes is stopped all the same.
run_one() {
    local fuzzer="$1" seconds="$2"
    mkdir -p "corpus-$fuzzer" "seeds/$fuzzer"
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
        timeout -k 10 $((seconds + 120)) "./$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="findings/$fuzzer-" \
        "corpus-$fuzzer" "seeds/$fuzzer" >"logs/$fuzzer.log" 2>&1
    echo $? >"logs/$fuzzer.rc"
}
export -f run_one
printf '%s\n' "${fuzzers[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"

failed=0
for fuzzer in "${fuzzers[@]}"; do
    rc="$(cat "logs/$fuzzer.rc")"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "logs/$fuzzer.log" | tail -n 1)"
    if [ "$rc" = 0 ]; then
        echo "$fuzzer: ${runs:-?} executions in $seconds s, no finding"
        continue
    fi
    failed=1
    echo "== $fuzzer FAILED (exit status $rc); the end of its log:"
    grep -v '^#[0-9]' "logs/$fuzzer.log" | tail -n 60
    for finding in findings/"$fuzzer"-*; do
        [ -e "$finding" ] || continue
        echo "-- reproducer $build/$finding ($(wc -c <"$finding") bytes), as hex:"
        od -An -tx1 -v "$finding" | head -n 40
        echo "-- run it again: $build/$fuzzer $build/$finding"
    done
done
exit "$failed"
