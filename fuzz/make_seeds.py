#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz entry point: small valid files of each
kind, written here byte by byte, and the installation's own files of data/.

usage: make_seeds.py OUT_DIR    (one folder a fuzzer: OUT_DIR/picture_fuzz, ...)

The first bytes of some entry points choose options (load mode, display,
font settings, help topic); each seed carries a few such prefixes.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def pixel(x, y, colours):
    return (x * 3 + y * 5 + x * y) % colours


# ---- native pictures (ZKBM, little-endian, native run-length code) ----

def native_code(row):
    """Literal units of at most 126 bytes, with a run where bytes repeat."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 127 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes([run, row[i]])
            i += run
            continue
        chunk = row[i:i + 126]
        out += bytes([256 - len(chunk)]) + chunk
        i += len(chunk)
    return bytes(out)


def native_picture(w, h, planes, packed, colours=None):
    colours = colours or min(256, 1 << planes)
    n = 16 if planes < 4 else 1 << planes
    if packed:
        ppw = 16 // planes
        rowbytes = (w + ppw - 1) // ppw * 2
    else:
        rowbytes = (w + 15) // 16 * 2
    body = bytearray()
    for y in reversed(range(h)):
        values = [pixel(x, y, colours) for x in range(w)]
        rows = []
        if packed:
            row = bytearray(rowbytes)
            per_byte = 8 // planes
            for x, v in enumerate(values):
                row[x // per_byte] |= v << ((x % per_byte) * planes)
            rows.append(bytes(row))
        else:
            for p in range(planes):
                row = bytearray(rowbytes)
                for x, v in enumerate(values):
                    if v >> p & 1:
                        row[x // 8] |= 1 << (x % 8)
                rows.append(bytes(row))
        for row in rows:
            code = native_code(row)
            body += struct.pack("<H", len(code)) + code
    cmap = bytes(c for j in range(n) for c in (j * 37 % 256, j * 11 % 256, 255 - j))
    bmhd = struct.pack("<HHhhBBBBHBBHH", w, h, 0, 0, planes, 0, 2, 1 if packed else 0, 0, 1, 1,
                       640, 480)
    total = 56 + len(cmap) + len(body)
    return (b"FORM" + struct.pack("<I", total) + b"ZKBM" + b"BMHD" + struct.pack("<I", 20) + bmhd
            + b"CMAP" + struct.pack("<I", len(cmap)) + cmap + b"BODY"
            + struct.pack("<I", len(body)) + bytes(body))


# ---- IFF ILBM (big-endian, bit planes most significant bit first) ----

def byterun1(row):
    out = bytearray()
    for i in range(0, len(row), 128):
        chunk = row[i:i + 128]
        out += bytes([len(chunk) - 1]) + chunk
    return bytes(out)


def chunk(name, data):
    pad = b"\0" if len(data) % 2 else b""
    return name + struct.pack(">I", len(data)) + data + pad


def ilbm_picture(w, h, planes, compression, masking=0):
    rowbytes = (w + 15) // 16 * 2
    body = bytearray()
    for y in range(h):
        for p in range(planes + (1 if masking == 1 else 0)):
            row = bytearray(rowbytes)
            for x in range(w):
                v = pixel(x, y, 1 << planes) if p < planes else 1
                if v >> (p if p < planes else 0) & 1:
                    row[x // 8] |= 0x80 >> (x % 8)
            body += byterun1(bytes(row)) if compression == 1 else row
    n = 1 << planes
    cmap = bytes(c for j in range(n) for c in (j * 255 // (n - 1), 128, 255 - j * 255 // (n - 1)))
    bmhd = struct.pack(">HHhhBBBBHBBhh", w, h, 0, 0, planes, masking, compression, 0, 0, 10, 11,
                       320, 200)
    form = b"ILBM" + chunk(b"BMHD", bmhd) + chunk(b"CMAP", cmap) + chunk(b"BODY", bytes(body))
    return b"FORM" + struct.pack(">I", len(form)) + form


def pbm_picture(w, h, compression):
    """The chunky FORM PBM of PC paint programs: a byte a pixel, rows of even length."""
    body = bytearray()
    for y in range(h):
        row = bytes(pixel(x, y, 256) for x in range(w)) + (b"\0" if w % 2 else b"")
        body += byterun1(row) if compression == 1 else row
    cmap = bytes(c for j in range(256) for c in (j, 255 - j, j // 2))
    bmhd = struct.pack(">HHhhBBBBHBBhh", w, h, 0, 0, 8, 0, compression, 0, 0, 1, 1, 320, 200)
    form = b"PBM " + chunk(b"BMHD", bmhd) + chunk(b"CMAP", cmap) + chunk(b"BODY", bytes(body))
    return b"FORM" + struct.pack(">I", len(form)) + form


# ---- Targa ----

def targa(image_type, w, h, bits, colour_map=False, rle=False, descriptor=0, ident=b""):
    """True colour, plain (type 2) or run-length coded (10), the only kinds
    read; a colour map and an identification field are passed over."""
    header = struct.pack("<BBBHHBHHHHBB", len(ident), 1 if colour_map else 0, image_type, 0,
                         16 if colour_map else 0, 24 if colour_map else 0, 0, 0, w, h, bits,
                         descriptor | (8 if bits == 32 else 0))
    cmap = bytes(c for j in range(16) for c in (255 - j * 16, j * 16, 128)) if colour_map else b""
    pixels = []
    for y in range(h):
        for x in range(w):
            v = pixel(x, y, 16)
            if bits in (15, 16):
                pixels.append(struct.pack("<H", (v << 10) | (31 - v) << 5 | v))
            else:
                pixels.append(bytes([v * 16, 255 - v * 16, 77] + ([255] if bits == 32 else [])))
    data = bytearray()
    if rle:
        # Packets never run from one row into the next.
        for row in range(h):
            line = pixels[row * w:(row + 1) * w]
            i = 0
            while i < len(line):
                run = 1
                while i + run < len(line) and run < 128 and line[i + run] == line[i]:
                    run += 1
                if run > 1:
                    data += bytes([0x80 | (run - 1)]) + line[i]
                else:
                    data += bytes([0]) + line[i]
                i += run
    else:
        data = b"".join(pixels)
    return header + ident + cmap + bytes(data)


# ---- PNG ----

def png(w, h, colour_type, depth):
    def part(name, data):
        return (struct.pack(">I", len(data)) + name + data
                + struct.pack(">I", zlib.crc32(name + data) & 0xFFFFFFFF))
    raw = bytearray()
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    for y in range(h):
        raw.append(0)
        if depth < 8:
            bits = []
            for x in range(w):
                bits.append(pixel(x, y, 1 << depth))
            row = bytearray((w * depth + 7) // 8)
            for x, v in enumerate(bits):
                row[x * depth // 8] |= v << (8 - depth - (x * depth) % 8)
            raw += row
        else:
            for x in range(w):
                v = pixel(x, y, 256)
                raw += bytes([v, 255 - v, 90, 200][:channels])
    out = b"\x89PNG\r\n\x1a\n" + part(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type,
                                                           0, 0, 0))
    if colour_type == 3:
        out += part(b"PLTE", bytes(c for j in range(1 << depth) for c in (j * 60 % 256, 9, j)))
        out += part(b"tRNS", bytes([0, 255]))
    return out + part(b"IDAT", zlib.compress(bytes(raw))) + part(b"IEND", b"")


def data_file(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    seeds = {}

    def add(fuzzer, name, content):
        seeds.setdefault(fuzzer, []).append((name, content))

    pictures = {
        "packed8": native_picture(21, 9, 8, True),
        "packed4": native_picture(37, 5, 4, True),
        "planar1": native_picture(19, 4, 1, False),
        "planar4": native_picture(33, 6, 4, False),
        "planar8": native_picture(17, 3, 8, False),
        "wide": native_picture(300, 2, 8, True),
        "ilbm_raw": ilbm_picture(23, 5, 4, 0),
        "ilbm_rle": ilbm_picture(40, 6, 8, 1),
        "ilbm_mask": ilbm_picture(18, 4, 2, 1, masking=1),
        "pbm_raw": pbm_picture(13, 4, 0),
        "pbm_rle": pbm_picture(30, 3, 1),
    }
    # The first byte: load mode and display (see picture_fuzz.cpp).
    for name, picture in pictures.items():
        for prefix in (0, 6, 12, 18, 29, 44, 0x80 | 13, 0x80 | 54):
            add("picture_fuzz", "%s_%02x" % (name, prefix), bytes([prefix]) + picture)
    for name, content in (("grey2", png(9, 4, 0, 2)), ("grey8", png(7, 3, 0, 8)),
                          ("rgb", png(6, 5, 2, 8)), ("indexed4", png(11, 3, 3, 4)),
                          ("indexed1", png(20, 2, 3, 1)), ("rgba", png(5, 5, 6, 8))):
        for prefix in (0, 1, 2, 3, 4, 5):
            add("png_fuzz", "%s_%d" % (name, prefix), bytes([prefix]) + content)
    # png_chunks_fuzz builds its PNG from the bytes: the load mode, then the
    # header's shape flags, colour type, depth, width and height, then the
    # chunks' contents and the rows (see png_chunks_fuzz.cpp).
    pattern = bytes((i * 37 + i // 7) % 256 for i in range(3000))
    for mode in (0, 3):
        for colour_type in range(5):
            for depth in (0, 1, 3):
                for shape in (0x00, 0x01, 0x10, 0x3E):
                    add("png_chunks_fuzz", "m%d_t%d_d%d_s%02x" % (mode, colour_type, depth, shape),
                        bytes([mode, shape, colour_type, depth, 11, 6]) + pattern)
    for name, content in (("true24", targa(2, 7, 5, 24)), ("true16", targa(2, 6, 3, 16)),
                          ("true15", targa(2, 4, 4, 15)), ("true32", targa(2, 5, 4, 32)),
                          ("top_right", targa(2, 6, 4, 24, descriptor=0x30)),
                          ("with_map", targa(2, 5, 3, 24, colour_map=True, ident=b"seed")),
                          ("true_rle", targa(10, 12, 4, 24, rle=True)),
                          ("rle16_top", targa(10, 9, 3, 16, rle=True, descriptor=0x20))):
        for prefix in (0, 1, 2, 3):
            add("targa_fuzz", "%s_%d" % (name, prefix), bytes([prefix]) + content)
    add("slide_fuzz", "sample", data_file("SAMPLE.SLD"))
    add("rendering_fuzz", "sample", data_file("SAMPLE.RND"))
    add("menu_file_fuzz", "installation", data_file("paint_mn.dat"))
    add("menu_file_fuzz", "small", b"C 0 0 0 0\nC 15 255 255 255\nS 327 Hello\n"
        b"M 200 0 0 100 60 5 1 7\nB 201 602 701 800 4 4 96 24 4 6 7 1 3000 0 0 0\n")
    add("script_fuzz", "every_step", b"key Esc\nmove 10 20\ndown 2\nup\nclick 1 320 240\n"
        b"drag 4 1 2 300 200 5\nkey Shift+Tab\ntype A.DPI # kept\nhold Alt\nrelease Alt\n"
        b"wait 3\nshot s.png\npage p.png\n")
    settings = struct.pack("<5shhhBBBBB", b"Ab9~ ", 10, 20, 200, 130, 16, 24, 5, 1)
    for font in ("DEFAULT.DFT", "ROMAN.DFT", "ITALIC.DFT", "SCRIPT.DFT", "GOTHIC.DFT",
                 "SYMBOLS.DFT"):
        add("font_fuzz", font.split(".")[0].lower(), settings + data_file(font))
    help_file = data_file("paint_hp.dat")
    for topic in (200, 209, 211, 302, 3000, 9999):
        add("help_file_fuzz", "topic_%d" % topic, struct.pack("<H", topic) + help_file)

    for fuzzer, files in seeds.items():
        folder = os.path.join(out, fuzzer)
        os.makedirs(folder, exist_ok=True)
        for name, content in files:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
    print("%d seeds for %d entry points in %s" % (sum(len(f) for f in seeds.values()), len(seeds),
                                                  out))


if __name__ == "__main__":
    main()
