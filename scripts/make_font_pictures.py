#!/usr/bin/python3
"""Pictures of the installation's fonts for docs/: for each font, zpaint runs
headless at 640 x 480, chooses the font in the File menu, types its
alphabet with the text tool in cells of 20 x 20 and places each row, and
the page is kept as docs/font_NAME.png (cut to the rows by ImageMagick).

    scripts/make_font_pictures.py [ZPAINT]      default: build/zpaint
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ZPAINT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "build", "zpaint")
FONTS = [("DEFAULT", "futural"), ("ROMAN", "timesr"), ("ITALIC", "timesi"),
         ("SCRIPT", "scriptc"), ("GOTHIC", "gothiceng"), ("SYMBOLS", "symbolic")]
ROWS = ["ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
        "0123456789 .,:;!?'\"()[]{}", "#$%&*+-/<=>@\\^_`|~"]
CELL = 20
LEFT = 16


def width(font, text):
    """Where the program's text ends: whole font units of trunc(cell * 65536 / H)."""
    data = open(os.path.join(HERE, "data", font + ".DFT"), "rb").read()
    height = struct.unpack_from("<h", data, 8)[0]
    index = struct.unpack_from("<128h", data, 10)
    words = struct.unpack_from("<%dH" % ((len(data) - 266) // 2), data, 266)
    unit = int(CELL * 65536 / height)
    total = 0
    for c in text:
        k = index[ord(c)] if ord(c) < 128 else -1
        total += (words[k] >> 8 if k >= 0 else height) * unit
    return total >> 16


def typed(text):
    return "".join("key %s\nwait 1\n" % ("Space" if c == " " else c) for c in text)


def load_font(name):
    # File (F7) from the middle, Load font, the name, OK.
    return ("move 320 240\nkey F7\nwait 3\nclick 1 317 209\nwait 3\n" + typed(name) +
            "click 1 429 215\nwait 5\n")


def place(font, text, row):
    # Screen row of the baseline; the text's end goes where the click is.
    y = 40 + 36 * row
    return ("key T\nclick 2 %d %d\ntype %s\nkey Enter\nwait 3\nclick 2 %d %d\nwait 20000\n"
            % (LEFT, y, text, LEFT + width(font, text), y))


def script(name, face):
    steps = "key Esc\nwait 3\n"
    # Tools (F1), Text size: cells of 20 x 20.
    steps += ("move 320 240\nkey F1\nwait 3\nclick 2 307 299\nwait 3\nkey Esc\nwait 5\n"
              "key Space\nwait 3\ndrag 2 100 300 119 281\nwait 5\n")
    steps += place("DEFAULT", "%s.DFT (Hershey %s)" % (name, face), 0)
    steps += load_font(name)
    for i, row in enumerate(ROWS):
        steps += place(name, row, i + 1)
    return steps + "move 639 479\nwait 3\npage page.png\n"


def main():
    for name, face in FONTS:
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copy(os.path.join(HERE, "data", "paint_mn.dat"),
                        os.path.join(scratch, "PAINT_MN.DAT"))
            for f in os.listdir(os.path.join(HERE, "data")):
                if f.endswith(".DFT"):
                    shutil.copy(os.path.join(HERE, "data", f), scratch)
            with open(os.path.join(scratch, "fonts.txt"), "w") as out:
                out.write(script(name, face))
            subprocess.run([ZPAINT, "--headless", "--script=fonts.txt"], cwd=scratch, check=True)
            subprocess.run(["convert-im6.q16", os.path.join(scratch, "page.png"), "-crop",
                            "640x%d+0+8" % (36 * len(ROWS) + 44), "+repage",
                            os.path.join(HERE, "docs", "font_%s.png" % name)], check=True)


if __name__ == "__main__":
    main()
