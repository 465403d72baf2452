#!/usr/bin/env bash
# Makes the installation's vector fonts from the Hershey fonts of the Debian
# package hershey-fonts-data with the project's converter:
#   scripts/make_fonts.sh [CONVERTER [OUT_DIR [HERSHEY_DIR]]]
# defaults: build/hershey_to_dft, data/, /usr/share/hershey-fonts.
# The fonts are kept in data/, so a user without the package still has them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
converter="${1:-$here/build/hershey_to_dft}"
out="${2:-$here/data}"
hershey="${3:-/usr/share/hershey-fonts}"
if [ ! -d "$hershey" ]; then
    echo "The Hershey fonts are missing; install them with:"
    echo "sudo apt-get install -y hershey-fonts-data"
    exit 1
fi
convert() {
    local face="$1" name="$2"
    shift 2
    "$converter" "$@" "$hershey/$face.jhf" "$out/$name.DFT"
}
# face       name     mapping
convert futural   DEFAULT
convert timesr    ROMAN
convert timesi    ITALIC  --shift=-1     # its widest glyph reaches x = 32
convert scriptc   SCRIPT
convert gothiceng GOTHIC
convert symbolic  SYMBOLS --scale=1/2    # the large signs span 87 units
