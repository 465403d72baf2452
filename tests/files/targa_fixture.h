// Targa and EPS tests: other programs run on our files (netpbm, Pillow,
// ImageMagick, Ghostscript), RGB pictures passed between them as PPM, and the
// reader's palette arithmetic worked out afresh from the numbers of the format.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/palette.h"
#include "files/byte_order.h"
#include "tests/files/picture_fixture.h"

// A palette whose entries all differ, each component its own way, so that a
// writer's colours tell which index they came from.
inline void spread_palette() {
    for (int i = 0; i < 256; ++i)
        palette[i] =
            rgb_entry{static_cast<int16_t>(i * 37 % 256), static_cast<int16_t>((i * 91 + 13) % 256),
                      static_cast<int16_t>(255 - i * 5 % 256)};
}

// Standard output of a shell command, bytes as they come.
inline std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// A Targa file put together byte by byte: header, then the given bytes.
inline std::vector<uint8_t> targa_bytes(int w, int h, int bits, int type, int descriptor,
                                        const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f(18 + body.size(), 0);
    for (size_t i = 0; i < body.size(); ++i) f[18 + i] = body[i];
    f[2] = static_cast<uint8_t>(type);
    put_le16(f.data() + 12, static_cast<uint16_t>(w));
    put_le16(f.data() + 14, static_cast<uint16_t>(h));
    f[16] = static_cast<uint8_t>(bits);
    f[17] = static_cast<uint8_t>(descriptor);
    return f;
}

// An RGB picture, top row first, as PPM and Pillow give it.
struct rgb_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int maxval = 255;
    const uint8_t* at(int x, int row_from_top) const {
        return rgb.data() + 3 * (static_cast<size_t>(row_from_top) * width + x);
    }
};

// A binary PPM (P6, one byte a sample); width 0 when it is none.
inline rgb_picture parse_ppm(const std::string& text) {
    rgb_picture p;
    int used = 0;
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &p.maxval, &used) != 3 ||
        p.maxval > 255)
        return rgb_picture{};
    const size_t start = static_cast<size_t>(used) + 1;
    const size_t bytes = 3 * static_cast<size_t>(p.width) * p.height;
    if (text.size() < start + bytes) return rgb_picture{};
    p.rgb.assign(text.begin() + static_cast<long>(start),
                 text.begin() + static_cast<long>(start + bytes));
    return p;
}

inline std::string ppm_text(const rgb_picture& p) {
    std::string s = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    s.append(p.rgb.begin(), p.rgb.end());
    return s;
}

// The file as netpbm's tgatoppm reads it.
inline rgb_picture netpbm_reading(const std::string& path) {
    return parse_ppm(command_output("tgatoppm " + quoted(path) + " 2>/dev/null"));
}

// The file as Pillow reads it, converted to RGB.
inline rgb_picture pillow_reading(const std::string& path) {
    return parse_ppm(
        command_output("/usr/bin/python3 -c 'import sys\nfrom PIL import Image\n"
                       "im = Image.open(sys.argv[1]).convert(\"RGB\")\n"
                       "sys.stdout.buffer.write(b\"P6 %d %d 255\\n\" % im.size + im.tobytes())' " +
                       quoted(path) + " 2>/dev/null"));
}

// The ordered dither worked out from its definition: the 8 x 8 Bayer index
// of the seed 0 2 / 3 1, one bit pair of x and y a level.
inline int bayer_index(int x, int y) {
    const int seed[2][2] = {{0, 2}, {3, 1}};
    return 16 * seed[y & 1][x & 1] + 4 * seed[(y >> 1) & 1][(x >> 1) & 1] +
           seed[(y >> 2) & 1][(x >> 2) & 1];
}
inline int threshold(int x, int y) {
    return static_cast<int>(4 * bayer_index(x & 7, y & 7) * 255 / 256.0 + 0.5);
}
inline int level(int v, int levels, int x, int y) {
    const int a = v * levels;
    return a / 255 + (threshold(x, y) < a % 255 ? 1 : 0);
}

// The index the reader paints for (r, g, b) at (x, y) in palette mode 1 to 4.
// The index the reader gives on a display of `colours` colours: one of
// fewer than sixteen has only its own greys, and no half-bright colours.
inline int expected_index(int mode, int r, int g, int b, int x, int y, int colours = 256) {
    const int greys = colours < 16 ? colours - 1 : 15;
    switch (mode) {
        case 1:
            return 40 + 36 * level(r, 5, x, y) + 6 * level(g, 5, x, y) + level(b, 5, x, y);
        case 2:
            if (r < 85 && g < 85 && b < 85 && colours >= 16)
                return 8 + 4 * level(3 * r, 1, x, y) + 2 * level(3 * g, 1, x, y) +
                       level(3 * b, 1, x, y);
            return 4 * level(r, 1, x, y) + 2 * level(g, 1, x, y) + level(b, 1, x, y);
        case 3:
            return level((37 * r + 40 * g + 32 * b) / 109, greys, x, y);
        default:
            return (37 * r + 40 * g + 32 * b) / 116 + 16;
    }
}
