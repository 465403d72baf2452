#!/usr/bin/env bash
# Pictures of the file menus for docs/: the load menu (F8) and the Load
# Targa menu over one folder of pictures of several kinds, taken headless at
# 640 x 480 with the installation's menu file, as
# docs/load_picture_640.png and docs/load_targa_640.png.
#   scripts/make_file_menu_pictures.sh [ZPAINT]      default: build/zpaint
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
zpaint="${1:-$here/build/zpaint}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# Drive C: is the folder "c"; the shots are written beside it, unlisted.
mkdir "$scratch/c"
cp "$here/data/paint_mn.dat" "$scratch/c/PAINT_MN.DAT"
cp "$here/data/DEFAULT.DFT" "$scratch/c/"
for name in CAT.DPI DOG.PNG HILLS.LBM SEA.PNG SKY.TGA SUN.TGA NOTES.TXT; do
    printf 'a file to list\n' > "$scratch/c/$name"
done
# The File menu (470 x 300) opens round the pointer at (320, 240); its Load
# Targa button lies at (317, 262).
(cd "$scratch/c" && "$zpaint" --headless --script=- <<'STEPS'
key Esc
move 320 240
key F8
wait 3
move 600 60
wait 2
shot ../load_picture.png
key Esc
wait 3
move 320 240
key F7
wait 3
click 1 317 262
wait 3
move 600 60
wait 2
shot ../load_targa.png
STEPS
)
cp "$scratch/load_picture.png" "$here/docs/load_picture_640.png"
cp "$scratch/load_targa.png" "$here/docs/load_targa_640.png"
