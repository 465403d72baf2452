#!/usr/bin/env bash
# Processor use of the window while the program waits for the user: zpaint
# in Xvfb, past the title, first left alone, then with the mouse moving
# over the picture a hundred times a second (one xdotool run moving it in
# circles); its processor time (all threads) over ten seconds each, as a
# share of one core.
# Usage: bench/idle_cpu.sh [path/to/zpaint] [zpaint options...]
# Exits with status 1 when either share reaches 5 %.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
zpaint="$(realpath "${1:-$here/build/zpaint}")"
shift || true
seconds=10
limit=5

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing (Debian: xvfb xdotool)"; exit 2; }
done
[ -x "$zpaint" ] || { echo "idle_cpu: no zpaint at $zpaint (build it first)"; exit 2; }

work="$(mktemp -d)"
server=""
program=""
cleanup() {
    for child in $program $server; do
        { kill -KILL "$child" && wait "$child"; } 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 10 -u "$display_pipe" number || { echo "idle_cpu: Xvfb did not start"; exit 2; }
export DISPLAY=":$number"

cp "$here/data/paint_mn.dat" "$work/PAINT_MN.DAT"
(cd "$work" && exec "$zpaint" "$@" >"$work/output" 2>&1) &
program=$!
window=""
for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --name 'Zarnik Paint$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || { echo "idle_cpu: zpaint ended:"; cat "$work/output"; exit 2; }
    sleep 0.1
done
[ -n "$window" ] || { echo "idle_cpu: no window appeared"; exit 2; }

xdotool windowfocus "$window" key Escape
xdotool mousemove --window "$window" 100 100
sleep 1

ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
hz="$(getconf CLK_TCK)"
share_over() {  # ticks before, ticks after
    awk -v t=$(($2 - $1)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

before="$(ticks)"
sleep "$seconds"
idle="$(share_over "$before" "$(ticks)")"
echo "idle processor use over $seconds s: $idle % of one core (limit $limit %)"

# A circle of radius 100 about (320, 240), a step each 10 ms.
read -r -a moves < <(awk -v n=$((seconds * 100)) -v w="$window" 'BEGIN {
    for (i = 0; i < n; ++i)
        printf "mousemove --window %s %d %d sleep 0.01 ", w, 320 + 100 * cos(i * 0.05), 240 + 100 * sin(i * 0.05)
    print "" }')
before="$(ticks)"
started=$(date +%s%N)
xdotool "${moves[@]}"
elapsed=$((($(date +%s%N) - started) / 1000000))
after="$(ticks)"
moving="$(awk -v t=$((after - before)) -v hz="$hz" -v ms="$elapsed" 'BEGIN { printf "%.1f", 100 * t / hz / (ms / 1000) }')"
echo "processor use with the mouse moving over $elapsed ms: $moving % of one core (limit $limit %)"
awk -v a="$idle" -v b="$moving" -v l="$limit" 'BEGIN { exit !(a < l && b < l) }'
