#!/usr/bin/env bash
# zpaint beside other programs and beside floors written in plain C. First
# in process, on the same 2048 x 2048 pictures of 256 colours: builds the benchmarks, makes the
# pictures (bench/peer_pictures.c), runs zpaint's benchmarks
# (bench/peers_bench.cpp), the floors (bench/peer_floors.c), ImageMagick's
# convert-im6.q16 and netpbm, and prints one table with the ratios (a run
# of another program that fails gives no ratio). Then end to end, at 640²,
# 1024² and 2048² (bench/peers_end_to_end.sh): the real program through its
# headless runner beside the other program's whole run, each minus its own
# start-up and input read, with the targets.
# Times are medians (zpaint and floors: 9 and 15 runs; the others: RUNS).
# Usage: bench/peers.sh [BUILD_DIR]   (default build/; pictures in BUILD_DIR/peers)
# Environment: RUNS (runs of each other program, default 5); IM_LINES (how
# many of the 10,000 lines ImageMagick draws, default 100, its time scaled
# to 10,000: it takes some 20 ms a line). ImageMagick's policy refuses
# -draw @file, so the lines go on its command line.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$here/build}")"
runs="${RUNS:-5}"
im_lines="${IM_LINES:-100}"
work="$build/peers"

for tool in convert-im6.q16 ilbmtoppm ppmtoilbm cc; do
    command -v "$tool" >/dev/null ||
        { echo "peers: $tool is missing (Debian: imagemagick-6.q16 netpbm gcc)"; exit 2; }
done

echo "peers: building in $build" >&2
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZP_BENCH=ON >/dev/null
cmake --build "$build" -j6 --target zp_bench zpaint >/dev/null
mkdir -p "$work"
cc -O2 -o "$work/peer_pictures" "$here/bench/peer_pictures.c" -lm
cc -O2 -o "$work/peer_floors" "$here/bench/peer_floors.c" -lm

echo "peers: making the pictures" >&2
"$work/peer_pictures" "$work"
head -n "$im_lines" "$work/lines.mvg" >"$work/lines_im.mvg"

echo "peers: zpaint" >&2
ZP_PEER_DIR="$work" "$build/zp_bench" --benchmark_filter='^BM_Peer' --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/iterations:[0-9]+/, "", name)
        t = $3; u = $5; gsub(/"/, "", u)
        if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
        printf "%s %.3f\n", name, t }' >"$work/zpaint.txt"

echo "peers: floors" >&2
"$work/peer_floors" "$work" >"$work/floors.txt"

# Median wall time in milliseconds of RUNS runs of a command; "failed" when
# any run fails, so that no ratio is taken of it.
median_ms() {
    local i start end bad=""
    : >"$work/times.txt"
    for ((i = 0; i < runs; ++i)); do
        start=$(date +%s%N)
        if ! "$@" >/dev/null 2>"$work/error.txt"; then
            echo "peers: $1 failed: $(tail -n 1 "$work/error.txt")" >&2
            bad=1
        fi
        end=$(date +%s%N)
        echo $(((end - start) / 1000)) >>"$work/times.txt"
    done
    if [ -n "$bad" ]; then echo failed; return; fi
    sort -n "$work/times.txt" | awk '{ t[NR] = $1 } END { printf "%.3f\n", t[int((NR + 1) / 2)] / 1000 }'
}

echo "peers: ImageMagick and netpbm" >&2
im=convert-im6.q16
fill_at="color 0,2046 floodfill"
{
    for picture in empty hserp vcorr lattice; do
        echo "fill_$picture $(median_ms $im "$work/$picture.pgm" -fill '#010101' -draw "$fill_at" null:)"
    done
    t=$(median_ms $im -size 2048x2048 xc:black -stroke white -strokewidth 11 \
        -draw "$(cat "$work/lines_im.mvg")" null:)
    echo "disc_lines $(awk -v t="$t" -v n="$im_lines" 'BEGIN { printf "%.3f", t * 10000 / n }')"
    echo "ilbmtoppm $(median_ms ilbmtoppm "$work/plasma.iff")"
    echo "ppmtoilbm $(median_ms ppmtoilbm -maxplanes 8 "$work/plasma.ppm")"
} >"$work/others.txt"

value() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1.txt"; }

row() {  # work, zpaint name, other label, other name, floor name
    local z o f
    z=$(value zpaint "$2")
    o=${4:+$(value others "$4")}
    f=${5:+$(value floors "$5")}
    awk -v w="$1" -v z="$z" -v ol="$3" -v o="$o" -v f="$f" 'BEGIN {
        printf "| %s | %s ms | %s | %s | %s | %s |\n", w, z,
            (o == "" ? "" : ol ": " o (o == "failed" ? "" : " ms")),
            (o == "" || o == "failed" ? "" : sprintf("%.2f", z / o)),
            (f == "" ? "" : f " ms"), (f == "" ? "" : sprintf("%.1f ×", z / f)) }'
}

cat <<EOF

| Work | zpaint | Other program | Ratio | Floor in plain C | zpaint / floor |
|---|---|---|---|---|---|
EOF
row "flood fill of an empty page" BM_PeerFill/empty ImageMagick fill_empty fill_empty
row "fill of a serpentine of 1-pixel horizontal corridors" BM_PeerFill/hserp ImageMagick fill_hserp fill_hserp
row "fill of a serpentine of 1-pixel vertical corridors" BM_PeerFill/vcorr ImageMagick fill_vcorr fill_vcorr
row "fill of a dot lattice (the 1024-entry stack overflows)" BM_PeerFill/lattice "ImageMagick (gives up, its segment stack overflowing)" fill_lattice fill_lattice
row "gradient fill of an empty page" BM_PeerFillGradient "ImageMagick (solid)" fill_empty fill_gradient
row "10,000 lines with the disc brush of radius 5" BM_PeerDiscLines "ImageMagick, stroke width 11 (${im_lines} lines × $((10000 / im_lines)))" disc_lines disc_lines
row "load of an 8-plane ByteRun1 ILBM" BM_PeerLoadIlbm "netpbm ilbmtoppm" ilbmtoppm load_ilbm
row "load of a native picture" BM_PeerLoadNative "netpbm ilbmtoppm" ilbmtoppm load_native
row "save of a native picture" BM_PeerSaveNative "netpbm ppmtoilbm -maxplanes 8" ppmtoilbm save_native
row "1024 × 768 page to an RGBA frame" BM_PeerScreenRgba "" "" screen_rgba

cat <<EOF

| Other brushes and figures (zpaint) | time |
|---|---|
EOF
for name in $(awk '$1 ~ /^BM_Peer(BrushLines|DiscLinesStepping|Figures)/ { print $1 }' "$work/zpaint.txt"); do
    echo "| $name | $(value zpaint "$name") ms |"
done
cat <<EOF

BM_PeerBrushLines/N: 1,000 lines with brush N (1000 pixel … 1008 square), radius 5.
BM_PeerDiscLinesStepping/1: 1,000 disc lines with colour stepping; /2: the same drawn in XOR.
BM_PeerFigures/0, /1: circles of disc and pixel dabs; /2, /3: filled circles by rows and by spans.
EOF

# The same works as a user meets them: the real program end to end.
"$here/bench/peers_end_to_end.sh" "$build/zpaint" "$work/end_to_end"
