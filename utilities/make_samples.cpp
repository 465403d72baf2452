// make_samples [DIR]: writes the installation's sample drawings, SAMPLE.SLD
// (a slide) and SAMPLE.RND (a rendering), into DIR (default: the current
// directory), byte by byte from the two formats' tables, so that a new user
// can try both imports of the File menu at once. Exit status 1 when a file
// cannot be written.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;
using points = std::vector<std::pair<int, int>>;

void put16(bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// ---- The slide: the head, the level-2 header, then the records.

struct slide {
    bytes b;

    slide(int max_x, int max_y, uint32_t aspect_e7) {
        const char id[] = "AutoCAD Slide\r\n\x1a";  // 16 characters and the zero
        b.assign(id, id + 17);
        b.push_back(0x56);  // type
        b.push_back(2);     // level
        put16(b, max_x);
        put16(b, max_y);
        put16(b, static_cast<int>(aspect_e7 & 0xFFFF));
        put16(b, static_cast<int>(aspect_e7 >> 16));
        put16(b, 2);       // hardware fill
        put16(b, 0x1234);  // byte order test
    }
    void colour(int c) { put16(b, 0xFF00 | c); }
    void vector(int x0, int y0, int x1, int y1) {
        put16(b, x0);
        put16(b, y0);
        put16(b, x1);
        put16(b, y1);
    }
    // From the current point + (dx0, dy0) to + (dx1, dy1), signed bytes.
    void offset_vector(int dx0, int dy0, int dx1, int dy1) {
        b.push_back(static_cast<uint8_t>(dx0));
        b.push_back(0xFB);
        b.push_back(static_cast<uint8_t>(dy0));
        b.push_back(static_cast<uint8_t>(dx1));
        b.push_back(static_cast<uint8_t>(dy1));
    }
    // From the current point to + (dx, dy).
    void common_endpoint(int dx, int dy) {
        b.push_back(static_cast<uint8_t>(dx));
        b.push_back(0xFE);
        b.push_back(static_cast<uint8_t>(dy));
    }
    void fill_record(int x, int y) {
        put16(b, 0xFD00);
        put16(b, x);
        put16(b, y);
    }
    // Starts and ends with a record of negative y; at most ten vertices.
    void solid(const points& p) {
        fill_record(0, -1);
        for (auto [x, y] : p) fill_record(x, y);
        fill_record(0, -1);
    }
    void outline(const points& p) {
        for (size_t i = 0; i < p.size(); ++i) {
            auto [x0, y0] = p[i];
            auto [x1, y1] = p[(i + 1) % p.size()];
            vector(x0, y0, x1, y1);
        }
    }
    void end() { put16(b, 0xFC00); }
};

points rectangle(int x0, int y0, int x1, int y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

points circle(int cx, int cy, int r, int n) {
    points p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))),
                     cy + static_cast<int>(std::lround(r * std::sin(a)))});
    }
    return p;
}

// A house under the sun on a 800 x 600 screen, and the colour scheme as a
// chart of 24 hues by ten shades along the bottom.
bytes sample_slide() {
    slide s(799, 599, 13333333);
    // The filled parts first, so that the outlines stay on top.
    s.colour(50);
    s.solid(circle(640, 480, 50, 10));
    s.colour(32);
    s.solid(rectangle(200, 200, 500, 380));
    s.colour(12);
    s.solid({{180, 380}, {520, 380}, {350, 500}});
    s.colour(152);
    s.solid(rectangle(240, 280, 310, 340));
    s.solid(rectangle(390, 280, 460, 340));
    s.colour(16);
    s.solid(rectangle(325, 200, 375, 300));

    s.colour(7);
    s.outline(rectangle(200, 200, 500, 380));
    s.outline({{180, 380}, {520, 380}, {350, 500}});
    s.colour(1);
    s.outline(rectangle(240, 280, 310, 340));
    s.outline(rectangle(390, 280, 460, 340));
    // Window bars: offset vectors from each window's corner.
    s.vector(240, 280, 240, 280);
    s.offset_vector(35, 0, 35, 60);
    s.vector(390, 280, 390, 280);
    s.offset_vector(35, 0, 35, 60);
    // Ground: one vector, then a chain of common endpoints over a hill.
    s.colour(92);
    s.vector(40, 200, 190, 200);
    s.vector(510, 200, 510, 200);
    for (auto [dx, dy] : points{{40, 10}, {40, 6}, {40, 0}, {40, -6}, {40, -10}, {60, 0}})
        s.common_endpoint(dx, dy);
    // Rays: offset vectors around the sun.
    s.colour(2);
    for (auto [x, y] :
         points{{60, 0}, {42, 42}, {0, 60}, {-42, 42}, {-60, 0}, {-42, -42}, {0, -60}, {42, -42}}) {
        s.vector(640, 480, 640, 480);  // back to the centre: each ray moves the point
        s.offset_vector(x, y, x + x / 3, y + y / 3);
    }
    // A dimension line under the house, with its ticks.
    s.colour(5);
    s.vector(200, 170, 500, 170);
    s.vector(200, 160, 200, 180);
    s.vector(500, 160, 500, 180);
    // The scheme: columns of hues, rows of shades, then 1 to 9 and the greys.
    for (int hue = 0; hue < 24; ++hue)
        for (int shade = 0; shade < 10; ++shade) {
            const int x = 40 + hue * 30 + (shade % 2) * 12, y = 20 + (shade / 2) * 24;
            s.colour(10 + hue * 10 + shade);
            for (int k = 0; k < 8; k += 2) s.vector(x + k, y, x + k, y + 18);
        }
    for (int c = 1; c <= 9; ++c) {
        s.colour(c);
        s.vector(40 + (c - 1) * 20, 150, 52 + (c - 1) * 20, 150);
    }
    for (int c = 250; c <= 255; ++c) {
        s.colour(c);
        s.vector(240 + (c - 250) * 20, 150, 252 + (c - 250) * 20, 150);
    }
    s.end();
    return s.b;
}

// ---- The rendering: 128 header bytes, the level at 111, then the records.

struct rendering {
    bytes b;

    explicit rendering(int level) : b(128, 0) {
        const char note[] = "Zarnik Paint sample rendering";
        for (size_t i = 0; i + 1 < sizeof note; ++i) b[i] = static_cast<uint8_t>(note[i]);
        b[111] = static_cast<uint8_t>(level);
    }
    void palette_start() { b.push_back(7); }
    void entry(int index, int red, int green, int blue) {
        b.push_back(8);
        for (int v : {index, red, green, blue}) put16(b, v);
    }
    void palette_end() { b.push_back(9); }
    void polygon(int colour, const points& p) {
        b.push_back(10);
        put16(b, 0);
        put16(b, colour);
        put16(b, 0);
        put16(b, static_cast<int>(p.size()));
        for (auto [x, y] : p) {
            put16(b, x);
            put16(b, y);
        }
    }
};

// A shaded cube and a pyramid on a floor, lit from the upper left: each face
// takes its shade from its own ramp of the palette.
bytes sample_rendering() {
    rendering r(2);
    r.palette_start();
    r.entry(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        r.entry(16 + i, 40 + i * 26, 60 + i * 24, 120 + i * 16);  // blue-grey ramp
        r.entry(24 + i, 120 + i * 19, 50 + i * 20, 20 + i * 10);  // brick ramp
        r.entry(32 + i, 30 + i * 10, 70 + i * 18, 30 + i * 8);    // floor ramp
    }
    r.palette_end();
    // The floor in bands, darker towards the back.
    for (int band = 0; band < 8; ++band) {
        const int y0 = 100 + band * 40, y1 = y0 + 40;
        r.polygon(39 - band, {{0 + band * 30, y0},
                              {1600 - band * 30, y0},
                              {1600 - (band + 1) * 30, y1},
                              {0 + (band + 1) * 30, y1}});
    }
    // The cube: front, side and top faces.
    r.polygon(22, {{300, 200}, {700, 200}, {700, 600}, {300, 600}});
    r.polygon(18, {{700, 200}, {900, 330}, {900, 730}, {700, 600}});
    r.polygon(23, {{300, 600}, {700, 600}, {900, 730}, {500, 730}});
    // The pyramid: two faces.
    r.polygon(29, {{1000, 180}, {1250, 140}, {1200, 620}});
    r.polygon(25, {{1250, 140}, {1500, 220}, {1200, 620}});
    // A shadow band in front of the cube, drawn last.
    r.polygon(32, {{280, 150}, {720, 150}, {760, 190}, {300, 195}, {260, 170}});
    return r.b;
}

bool write_file(const std::string& path, const bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : "";
    int status = 0;
    for (auto [name, file] :
         {std::pair{"SAMPLE.SLD", sample_slide()}, std::pair{"SAMPLE.RND", sample_rendering()}}) {
        if (!write_file(dir + name, file)) {
            std::printf("make_samples: cannot write %s%s\n", dir.c_str(), name);
            status = 1;
        }
    }
    return status;
}
