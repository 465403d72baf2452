#!/usr/bin/env bash
# Processor use of the window while the program waits for the user: zpaint
# in Xvfb, past the title, the mouse moved once and then left alone; its
# processor time (all threads) over ten seconds, as a share of one core.
# Usage: bench/idle_cpu.sh [path/to/zpaint] [zpaint options...]
# Exits with status 1 when the share reaches 5 %.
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
    window="$(xdotool search --onlyvisible --name '^Zarnik Paint$' 2>/dev/null | head -n 1 || true)"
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
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
share="$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')"
echo "idle processor use over $seconds s: $share % of one core (limit $limit %)"
awk -v s="$share" -v l="$limit" 'BEGIN { exit !(s < l) }'
