// The slides drawn here against netpbm's sldtoppm, which renders slides at
// the size of the screen they were made on (it reads level-2 slides only):
// scaled each to its own size, both put every line's ends in the same
// places and fill polygons alike, and they agree on the colours of the
// scheme where the two schemes agree (0 to 7 and the full-brightness
// shades; sldtoppm darkens its other shades further, shows 8 and 9 as
// white and has other greys at 250 to 254).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "imports/slide_colours.h"
#include "tests/imports/import_fixture.h"

namespace {

struct ppm_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    rgb8 at(int x, int row_from_top) const {
        const size_t i = 3 * (static_cast<size_t>(row_from_top) * width + x);
        return rgb8{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

bool read_ppm(const std::string& path, ppm_picture& p) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> p.width >> p.height >> maximum;
    if (magic != "P6" || maximum != 255 || p.width <= 0 || p.height <= 0) return false;
    in.get();
    p.rgb.resize(3 * static_cast<size_t>(p.width) * p.height);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    return static_cast<size_t>(in.gcount()) == p.rgb.size();
}

struct drawn_line {
    int x0, y0, x1, y1, colour;
};

// The lines of a level-2 slide, read from its record table.
std::vector<drawn_line> lines_of(const bytes& s) {
    std::vector<drawn_line> lines;
    size_t at = 31;
    int cx = 0, cy = 0, colour = 7;
    auto word = [&](size_t i) { return s[i] | (s[i + 1] << 8); };
    while (at + 2 <= s.size()) {
        const int w = word(at), high = w >> 8;
        const auto low = static_cast<int8_t>(w & 0xFF);
        at += 2;
        if (w < 0x8000) {
            lines.push_back({w, word(at), word(at + 2), word(at + 4), colour});
            cx = w, cy = word(at);
            at += 6;
        } else if (high == 0xFB) {
            const auto dy0 = static_cast<int8_t>(s[at]), dx1 = static_cast<int8_t>(s[at + 1]),
                       dy1 = static_cast<int8_t>(s[at + 2]);
            lines.push_back({cx + low, cy + dy0, cx + dx1, cy + dy1, colour});
            cx += low, cy += dy0;
            at += 3;
        } else if (high == 0xFE) {
            const auto dy = static_cast<int8_t>(s[at]);
            lines.push_back({cx, cy, cx + low, cy + dy, colour});
            cx += low, cy += dy;
            at += 1;
        } else if (high == 0xFF) {
            colour = w & 0xFF;
        } else if (high == 0xFD) {
            at += 4;
        } else if (high == 0xFC) {
            break;
        }
    }
    return lines;
}

bool schemes_agree(int n) {
    return n <= 7 || n == 255 || (n >= 10 && n <= 249 && n % 10 <= 1);
}

bool near(rgb8 a, rgb_entry b) {
    return std::abs(a.red - b.red) <= 1 && std::abs(a.green - b.green) <= 1 &&
           std::abs(a.blue - b.blue) <= 1;
}

class AgainstSldtoppm : public import_test {
protected:
    void SetUp() override { start(640, 480); }

    // Renders the slide both ways and compares the ends of every line and the
    // middle points given.
    void compare(const bytes& slide, const std::vector<std::pair<int, int>>& inside = {}) {
        dir.write("T.SLD", std::string(slide.begin(), slide.end()));
        const std::string command =
            "sldtoppm '" + dir.file("T.SLD") + "' > '" + dir.file("T.PPM") + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ppm_picture theirs;
        ASSERT_TRUE(read_ppm(dir.file("T.PPM"), theirs));
        const int max_x = slide[19] | (slide[20] << 8), max_y = slide[21] | (slide[22] << 8);
        ASSERT_EQ(theirs.width, max_x + 1);
        ASSERT_EQ(theirs.height, max_y + 1);

        draw_slide(slide);
        // The level-2 aspect ratio, the stretch and the fit, worked here.
        const uint32_t stored = slide[23] | (slide[24] << 8) | (slide[25] << 16) |
                                (static_cast<uint32_t>(slide[26]) << 24);
        const double a = stored / 10000000.0, four_thirds = 4.0 / 3.0;
        double sx = a > four_thirds ? 1.0 : four_thirds / a;
        double sy = a > four_thirds ? a / four_thirds : 1.0;
        int measured_x = 0, measured_y = 0;
        const auto lines = lines_of(slide);
        for (const drawn_line& l : lines) {
            measured_x = std::max({measured_x, l.x0, l.x1});
            measured_y = std::max({measured_y, l.y0, l.y1});
        }
        // sldtoppm's picture has the size the header gives, ours is fitted to
        // the largest point drawn.
        ASSERT_LE(measured_x, max_x);
        ASSERT_LE(measured_y, max_y);
        const double k = std::min(639 / (sx * measured_x), 479 / (sy * measured_y));
        sx *= k;
        sy *= k;

        // Both keep the proportions: one scale for both axes.
        const double own = std::min(639.0 / measured_x, 479.0 / measured_y);
        int checked = 0, colours_compared = 0;
        auto check = [&](int x, int y, int colour) {
            const int ox = static_cast<int>(sx * x), oy = static_cast<int>(sy * y);
            // Scaled to each other's size, the two places agree within a pixel.
            EXPECT_LE(std::abs(ox - x * own), 1.0) << x;
            EXPECT_LE(std::abs(oy - y * own), 1.0) << y;
            ASSERT_EQ(pixel(ox, oy), colour) << "ours at " << x << "," << y;
            const rgb8 there = theirs.at(x, max_y - y);
            const rgb_entry want = slide_colour_rgb(static_cast<int16_t>(colour));
            if (schemes_agree(colour)) {
                EXPECT_TRUE(near(there, want))
                    << "sldtoppm at " << x << "," << y << " colour " << colour << ": "
                    << int{there.red} << " " << int{there.green} << " " << int{there.blue};
                ++colours_compared;
            } else {
                // Another shade, but a colour of the line all the same.
                EXPECT_FALSE(there.red == 0 && there.green == 0 && there.blue == 0)
                    << "sldtoppm at " << x << "," << y;
            }
            ++checked;
        };
        // Where lines meet, the last one drawn shows.
        std::map<std::pair<int, int>, int> ends;
        for (const drawn_line& l : lines) {
            ends[{l.x0, l.y0}] = l.colour;
            ends[{l.x1, l.y1}] = l.colour;
        }
        for (auto [at, colour] : ends) check(at.first, at.second, colour);
        for (auto [x, y] : inside) {
            const int c = pixel(static_cast<int>(sx * x), static_cast<int>(sy * y));
            EXPECT_NE(c, 0) << "ours inside " << x << "," << y;
            const rgb8 there = theirs.at(x, max_y - y);
            if (schemes_agree(c))
                EXPECT_TRUE(near(there, slide_colour_rgb(static_cast<int16_t>(c))))
                    << "sldtoppm inside " << x << "," << y;
            else
                EXPECT_FALSE(there.red == 0 && there.green == 0 && there.blue == 0)
                    << "sldtoppm inside " << x << "," << y;
        }
        EXPECT_GT(checked, 0);
        EXPECT_GT(colours_compared, 0);
    }
    temporary_directory dir;
};

TEST_F(AgainstSldtoppm, LineRecordsAndAPolygon) {
    slide_file s = slide_file::level_2(13333334, 400, 300);
    s.colour(5)
        .polygon_of({{250, 40}, {380, 60}, {330, 200}})
        .colour(1)
        .vector(0, 0, 400, 300)
        .vector(20, 280, 150, 200)
        .colour(3)
        .offset_vector(10, -20, 60, 10)  // (30, 260) - (80, 290)
        .common_endpoint(-20, 30)        // (30, 260) - (10, 290)
        .colour(30)
        .common_endpoint(120, -100)  // (10, 290) - (130, 190)
        .colour(141)
        .vector(300, 250, 380, 290)
        .end();
    compare(s.b, {{320, 100}});
}

TEST_F(AgainstSldtoppm, EveryColourOfTheScheme) {
    slide_file s = slide_file::level_2(13333334, 255, 60);
    for (int n = 0; n < 256; ++n) {
        s.colour(static_cast<uint8_t>(n));
        s.vector(static_cast<uint16_t>(n), 10, static_cast<uint16_t>(n), 50);
    }
    s.colour(1).vector(0, 0, 0, 0).vector(255, 60, 255, 60).end();
    compare(s.b);
}

TEST_F(AgainstSldtoppm, TheSampleSlideOfTheInstallation) {
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/SAMPLE.SLD", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    ASSERT_GT(text.size(), 31u);
    // Inside the sun, the walls, the roof, a window and the door.
    compare(bytes(text.begin(), text.end()),
            {{640, 480}, {220, 220}, {350, 450}, {275, 300}, {350, 250}});
}

}  // namespace
