#!/usr/bin/env bash
# The end-to-end half of bench/peers.sh: the real zpaint through its headless
# runner beside the other programs' whole runs, at 640², 1024² and 2048²
# (640² and not 512²: the screen is the page, and the installation's menus
# need a screen of at least 528 × 330).
# Each side is timed alike, as wall time of whole processes: the run with
# the work minus the same run without it (zpaint: start-up, menus and the
# picture's load; the others: start-up and the input's read), the two run in
# turn RUNS times (default 15 at 640², 9 at 1024², 7 at 2048²) and the
# median of their differences taken; CPU time is given beside. A run that
# fails, or a zpaint run whose result is not there, stops the row: no row is
# divided by a failed run. Floors are what
# the work must at least touch, done in plain C on this machine
# (bench/peer_end_to_end_floors.c): the page read and written for a fill,
# the file read and the page written for a Targa read, the pixels the
# strokes cover painted once for the lines. The cost per pixel at each size
# shows whether a cost grows with the work alone.
# Usage: bench/peers_end_to_end.sh ZPAINT WORK_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
zpaint="$(realpath "$1")"
work="$(realpath -m "$2")"
sizes="${SIZES:-640 1024 2048}"
im=convert-im6.q16
mkdir -p "$work"
cc -O2 -o "$work/peer_sized_pictures" "$here/bench/peer_sized_pictures.c" -lm
cc -O2 -o "$work/peer_end_to_end_floors" "$here/bench/peer_end_to_end_floors.c" -lm
cc -O2 -o "$work/peer_work_time" "$here/bench/peer_work_time.c"

minus() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; printf "%.1f", d < 0.1 ? 0.1 : d }'; }
failed=""
# The work's cost: RUNS runs of a command without the work and of the same
# command with it, in turn (bench/peer_work_time.c), so that the machine's
# load falls on both alike; the medians of their differences, wall time in
# $ms and CPU time in $cpu. A failing run marks the row failed.
work_time() {  # folder, command without the work..., --then, command with it...
    if "$work/peer_work_time" "$runs" "$work/error.txt" "$@" >"$work/times.txt" 2>"$work/why.txt"; then
        read -r ms cpu <"$work/times.txt"
        ms=$(minus "$ms" 0)
    else
        failed=$(tail -n 1 "$work/why.txt")
        ms=0.1 cpu=0
    fi
}
# The work of a zpaint script pair changes the page, or the row fails.
check_work() {  # base script, work script, arguments...
    local base="$1" with="$2"
    shift 2
    { cat "$base"; echo "page $work/base.png"; } >"$work/check_base.txt"
    { cat "$with"; echo "page $work/with.png"; } >"$work/check_with.txt"
    rm -f "$work/base.png" "$work/with.png"
    zp "$work/check_base.txt" "$@" >/dev/null 2>&1 || failed="zpaint failed without the work"
    zp "$work/check_with.txt" "$@" >/dev/null 2>&1 || failed="zpaint failed with the work"
    if [ ! -s "$work/base.png" ] || [ ! -s "$work/with.png" ]; then
        failed="zpaint wrote no page"
    elif cmp -s "$work/base.png" "$work/with.png"; then
        failed="the work changed nothing on the page"
    fi
}

# zpaint in a folder of its own holding the installation and the pictures.
run="$work/run"
mkdir -p "$run/PICS"
cp "$here/data/paint_mn.dat" "$run/PAINT_MN.DAT"
cp "$here/data/DEFAULT.DFT" "$run/DEFAULT.DFT"
zp() {  # script, arguments...
    local script="$1"
    shift
    (cd "$run" && exec "$zpaint" --headless --script="$script" "$@")
}
zp_time() {  # script without the work, script with it, arguments...
    local base="$1" with="$2"
    shift 2
    work_time "$run" "$zpaint" --headless --script="$base" "$@" --then \
        "$zpaint" --headless --script="$with" "$@"
}

# Menu steps, relative to the pointer at screen (320, 240), around which
# the menus open: the offsets of the installation's menu file, a third
# larger on screens wider than 1023 pixels, where menus are drawn larger.
scale=3
p() { echo "$((320 + $1 * scale / 3)) $((240 + $2 * scale / 3))"; }
typed() { local i; for ((i = 0; i < ${#1}; ++i)); do printf 'key %s\nwait 1\n' "${1:i:1}"; done; }
close_menus="key Esc
wait 5
key Space
wait 3"
disc_brush() {
    printf 'click 1 %s\nwait 3\nclick 1 %s\nwait 3\nclick 1 %s\nwait 3\n%s\n' "$(p 0 -1)" \
        "$(p 137 -84)" "$(p -67 -32)" "$close_menus"
}

rows=()
add_row() {  # work, n, zpaint ms, its CPU ms, other label, other ms, its CPU ms, floor ms, note
    rows+=("$1|$2|$3|$4|$5|$6|$7|$8|$9")
}

for n in $sizes; do
    echo "peers: end to end at ${n}²" >&2
    # Small works differ little from their runs without them: more runs.
    runs="${RUNS:-$((n < 1024 ? 15 : n < 2048 ? 9 : 7))}"
    "$work/peer_sized_pictures" "$work" "$n"
    # The screen is the page, so that every step reaches it: 640² is the
    # smallest the installation's menus fit.
    size=("--screen=${n}x$n" "--page=${n}x$n")
    scale=$((n > 1023 ? 4 : 3))
    at() { echo "$1 $((n - 1 - $2))"; }
    for picture in maze rings spiral; do
        ppmtoilbm -fixplanes 8 "$work/$picture.pgm" >"$run/PICS/${picture^^}.IFF" 2>/dev/null
    done
    pnmquant 256 "$work/photo.ppm" 2>/dev/null >"$work/photo256.ppm"
    ppmtoilbm -fixplanes 8 "$work/photo256.ppm" >"$run/PICS/PHOTO.IFF" 2>/dev/null
    pnmtopng "$work/photo256.ppm" >"$work/photo256.png" 2>/dev/null
    ppmtotga -rgb -norle <"$work/photo.ppm" >"$run/PHOTO.TGA" 2>/dev/null  # no name in its ID field
    awk -v n="$n" '$1 < n - 32' "$work/lines.txt" >"$work/lines_drawn.txt"
    "$work/peer_end_to_end_floors" "$n" "$run/PHOTO.TGA" "$work/lines_drawn.txt" >"$work/floors.txt"
    floor() { awk -v k="$1" '$1 == k { print $2 }' "$work/floors.txt"; }
    floor_page=$(floor page)

    # Fills: the picture loaded, the fill tool chosen (its hot key; the solid
    # style is in force at start-up), then the click on (1, 1). The wait lets
    # the -R load finish first: a key that arrives during a load stops it.
    printf 'key Esc\nwait 3\nkey F\nwait 3\nmove %s\nwait 3\n' "$(at 1 1)" >"$work/fill_base.txt"
    { cat "$work/fill_base.txt"; echo "click 2 $(at 1 1)"; } >"$work/fill_work.txt"
    for picture in maze rings spiral; do
        failed=""
        args=("${size[@]}" "-R=C:\\PICS" "${picture^^}.IFFX")
        check_work "$work/fill_base.txt" "$work/fill_work.txt" "${args[@]}"
        zp_time "$work/fill_base.txt" "$work/fill_work.txt" "${args[@]}"; z=$ms zc=$cpu
        work_time . $im "$work/$picture.pgm" null: --then \
            $im "$work/$picture.pgm" -fill '#808080' -draw "color 1,$((n - 2)) floodfill" null:
        add_row "fill of the $picture" "$n" "$z" "$zc" "ImageMagick" "$ms" "$cpu" "$floor_page" "$failed"
    done

    # 100 lines with the disc brush of radius 10, each dragged and placed.
    printf 'key Esc\n%s\nkey L\n' "$(disc_brush)" >"$work/lines_base.txt"
    cp "$work/lines_base.txt" "$work/lines_work.txt"
    mvg=""
    while read -r x0 y0 x1 y1; do
        [ "$x0" -lt $((n - 32)) ] || continue
        printf 'drag 2 %s %s\nclick 2 %s\n' "$(at "$x0" "$y0")" "$(at "$x1" "$y1")" \
            "$(at "$x1" "$y1")" >>"$work/lines_work.txt"
        mvg+="line $x0,$((n - 1 - y0)) $x1,$((n - 1 - y1)) "
    done <"$work/lines.txt"
    failed=""
    check_work "$work/lines_base.txt" "$work/lines_work.txt" "${size[@]}"
    zp_time "$work/lines_base.txt" "$work/lines_work.txt" "${size[@]}"; z=$ms zc=$cpu
    work_time . $im -size "${n}x$n" xc:black null: --then \
        $im -size "${n}x$n" xc:black -stroke white -strokewidth 21 -draw "$mvg" null:
    add_row "100 disc-brush lines, radius 10" "$n" "$z" "$zc" "ImageMagick, stroke width 21" "$ms" "$cpu" \
        "$(floor lines)" "$failed"

    # Targa read into the colour cube with the dither: F7, Targa, In colour.
    printf 'key Esc\nmove %s\nwait 3\n' "$(p 0 0)" >"$work/targa_base.txt"
    {
        cat "$work/targa_base.txt"
        printf 'key F7\nwait 3\nclick 1 %s\nwait 3\nclick 1 %s\nwait 2\n' "$(p -4 22)" "$(p 109 27)"
        typed PHOTO.TGA
        printf 'click 1 %s\nwait 5\n' "$(p 109 -25)"
    } >"$work/targa_work.txt"
    failed=""
    check_work "$work/targa_base.txt" "$work/targa_work.txt" "${size[@]}"
    zp_time "$work/targa_base.txt" "$work/targa_work.txt" "${size[@]}"; z=$ms zc=$cpu
    work_time . $im -size 1x1 xc:black null: --then $im "tga:$run/PHOTO.TGA" -ordered-dither o8x8,6 null:
    add_row "Targa read, colour dither" "$n" "$z" "$zc" "ImageMagick, ordered dither" "$ms" "$cpu" \
        "$(floor targa)" "$failed"

    # PNG save of the loaded picture: F9, the name, Save PNG.
    printf 'key Esc\nmove %s\nwait 3\n' "$(p 0 0)" >"$work/png_base.txt"
    {
        cat "$work/png_base.txt"
        printf 'key F9\nwait 3\n'
        typed OUT
        printf 'click 1 %s\nwait 5\n' "$(p 109 52)"
    } >"$work/png_work.txt"
    failed=""
    args=("${size[@]}" "-R=C:\\PICS" "PHOTO.IFFX")
    rm -f "$run/OUT.PNG"
    zp_time "$work/png_base.txt" "$work/png_work.txt" "${args[@]}"; z=$ms zc=$cpu
    [ -s "$run/OUT.PNG" ] || failed="zpaint wrote no PNG"
    pil=/usr/bin/python3
    work_time . $pil -c "from PIL import Image; Image.open('$work/photo256.png').load()" --then \
        $pil -c "from PIL import Image; im = Image.open('$work/photo256.png'); im.load(); im.save('$work/pillow.png')"
    o=$ms
    zs=$(stat -c %s "$run/OUT.PNG" 2>/dev/null || echo 0)
    ps=$(stat -c %s "$work/pillow.png" 2>/dev/null || echo 1)
    add_row "PNG save" "$n" "$z" "$zc" "Pillow" "$o" "$cpu" "" \
        "file $(awk -v a="$zs" -v b="$ps" 'BEGIN { printf "%.2f", a / b }') × Pillow's (target ≤ 1.25)${failed:+; $failed}"
done

cat <<'HEAD'

End to end: zpaint through its headless runner and the other program, each
the run with the work minus the same run without it, run in turn (medians
of the differences; CPU time, user and system, in brackets).

| Work | Size | zpaint | per pixel | Other program | Ratio (target ≤ 0.5) | Floor | × floor (target ≤ 3) | Note |
|---|---|---|---|---|---|---|---|---|
HEAD
for r in "${rows[@]}"; do
    IFS='|' read -r w n z zc ol o oc f note <<<"$r"
    awk -v w="$w" -v n="$n" -v z="$z" -v zc="$zc" -v ol="$ol" -v o="$o" -v oc="$oc" -v f="$f" -v note="$note" 'BEGIN {
        failed = note ~ /fail|changed nothing|wrote no/
        ratio = (failed || o == "") ? "" : sprintf("%.2f%s", z / o, z / o <= 0.5 ? "" : " (behind)")
        times = (failed || f == "") ? "" : sprintf("%.1f%s", z / f, z / f <= 3 ? "" : " (behind)")
        printf "| %s | %s² | %s ms (%s) | %.1f ns | %s: %s ms (%s) | %s | %s | %s | %s |\n", w, n, z, zc, z * 1e6 / (n * n), ol, o, oc, ratio,
            (f == "" ? "" : f " ms"), times, note }'
done
