#!/usr/bin/env bash
# Draws the title picture data/PAINT.DPI with the program itself: runs
# scripts/title_picture.txt headless at 640 x 480 in a scratch directory
# holding the installation's files, and keeps what it saved through the
# File menu, with the page as docs/title_640.png.
#   scripts/make_title.sh [ZPAINT]      default: build/zpaint
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
zpaint="${1:-$here/build/zpaint}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$here/data/paint_mn.dat" "$scratch/PAINT_MN.DAT"
cp "$here"/data/*.DFT "$scratch/"
(cd "$scratch" && "$zpaint" --headless --script="$here/scripts/title_picture.txt")
if [ ! -s "$scratch/PAINT.DPI" ]; then
    echo "The script saved no PAINT.DPI"
    exit 1
fi
cp "$scratch/PAINT.DPI" "$here/data/PAINT.DPI"
cp "$scratch/title.png" "$here/docs/title_640.png"
