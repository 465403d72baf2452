// The slides drawn here against netpbm's sldtoppm, which renders slides at
// the size of the screen they were made on (it reads level-2 slides only):
// scaled each to its own size, both put every line's ends in the same
// places and fill polygons alike, and they agree on the colours of the
// scheme where the two schemes agree (0 to 7 and the full-brightness
// shades; sldtoppm darkens its other shades further, shows 8 and 9 as
// white and has other greys at 250 to 254).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
        // The level-2 aspect ratio and the fit, worked here. sldtoppm draws
        // the screen's pixels as they were, so these slides have square
        // ones: their aspect ratio is their largest x over y to within half
        // a column, and they are not stretched.
        const uint32_t stored = slide[23] | (slide[24] << 8) | (slide[25] << 16) |
                                (static_cast<uint32_t>(slide[26]) << 24);
        const double a = stored / 10000000.0;
        ASSERT_LT(std::abs(a * max_y - max_x), 0.5) << "the slide's pixels are not square";
        double sx = 1.0, sy = 1.0;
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
    // A screen of square pixels, 255 by 60.
    slide_file s = slide_file::level_2(42500000, 255, 60);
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

// Slides of screens of several shapes against `sldtoppm -adjust`, which
// widens or narrows its picture so that the slide screen's pixels come out
// square: marks of distinct colours at the corners and inside land where
// sldtoppm puts them, scaled alike on both axes, so the slide keeps its
// shape. Square pixels, as on today's wide screens, are not stretched.
struct screen_case {
    const char* what;
    double aspect;
    uint16_t max_x, max_y;
    friend std::ostream& operator<<(std::ostream& out, const screen_case& c) {
        return out << c.what;
    }
};

class SlideShapes : public AgainstSldtoppm, public ::testing::WithParamInterface<screen_case> {};

TEST_P(SlideShapes, KeepTheirShapeAsSldtoppmAdjustDrawsThem) {
    const screen_case& c = GetParam();
    const int X = c.max_x, Y = c.max_y;
    const std::pair<int, int> places[] = {{0, 0},
                                          {X, 0},
                                          {0, Y},
                                          {X, Y},
                                          {X / 2, Y / 2},
                                          {X / 4, 3 * Y / 4},
                                          {3 * X / 4, Y / 5},
                                          {X / 10, Y / 3},
                                          {9 * X / 10, 2 * Y / 3}};
    // The scheme's six full colours and hues of the 24 at full brightness.
    const uint8_t colours[] = {1, 2, 3, 4, 5, 6, 20, 60, 100};
    slide_file s =
        slide_file::level_2(static_cast<uint32_t>(std::lround(c.aspect * 1e7)), c.max_x, c.max_y);
    for (size_t i = 0; i < std::size(places); ++i) {
        const auto [x, y] = places[i];
        s.colour(colours[i]).vector(uint16_t(x), uint16_t(y), uint16_t(x), uint16_t(y));
    }
    s.end();
    dir.write("T.SLD", std::string(s.b.begin(), s.b.end()));
    const std::string command =
        "sldtoppm -adjust '" + dir.file("T.SLD") + "' > '" + dir.file("T.PPM") + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ppm_picture theirs;
    ASSERT_TRUE(read_ppm(dir.file("T.PPM"), theirs));
    draw_slide(s.b);

    // Each mark found by its colour in both pictures, y counted upward.
    auto find = [](int width, int height, auto colour_at, rgb8 want, int& fx, int& fy) {
        int found = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const rgb8 got = colour_at(x, y);
                // sldtoppm's colours may differ by one in a channel.
                if (std::abs(got.red - want.red) <= 1 && std::abs(got.green - want.green) <= 1 &&
                    std::abs(got.blue - want.blue) <= 1) {
                    fx = x, fy = y;
                    ++found;
                }
            }
        return found;
    };
    std::vector<std::array<int, 4>> marks;  // ours x, y; theirs x, y
    for (size_t i = 0; i < std::size(places); ++i) {
        const rgb_entry e = slide_colour_rgb(colours[i]);
        const rgb8 want{uint8_t(e.red), uint8_t(e.green), uint8_t(e.blue)};
        int ox = 0, oy = 0, tx = 0, ty = 0;
        ASSERT_EQ(find(
                      640, 480,
                      [](int x, int y) {
                          const rgb_entry p = palette[pixel(x, y)];
                          return rgb8{uint8_t(p.red), uint8_t(p.green), uint8_t(p.blue)};
                      },
                      want, ox, oy),
                  1)
            << "ours, mark " << i;
        ASSERT_EQ(
            find(
                theirs.width, theirs.height,
                [&](int x, int y) { return theirs.at(x, theirs.height - 1 - y); }, want, tx, ty),
            1)
            << "sldtoppm, mark " << i;
        marks.push_back({ox, oy, tx, ty});
    }
    // One scale from theirs to ours, taken from the far corner's x.
    const double scale = double(marks[3][0]) / marks[3][2];
    for (const auto& [ox, oy, tx, ty] : marks) {
        EXPECT_NEAR(ox, scale * tx, 2.5) << "x of the mark sldtoppm put at " << tx << "," << ty;
        EXPECT_NEAR(oy, scale * ty, 2.5) << "y of the mark sldtoppm put at " << tx << "," << ty;
    }
}

const screen_case screens[] = {
    {"wide_pixels_2_on_400_by_300", 2.0, 400, 300},
    {"tall_pixels_of_a_640_by_350_screen", 4.0 / 3.0, 639, 349},
    {"tall_pixels_square_screen", 1.0, 640, 350},
    {"square_pixels_wide_screen_2_2", 2.2, 1100, 500},
    {"square_pixels_wide_screen_1_96", 1.96, 1959, 999},
    {"square_pixels_wide_screen_2_41", 2.41, 2409, 999},
    {"square_pixels_4_by_3", 4.0 / 3.0, 799, 599},
};

INSTANTIATE_TEST_SUITE_P(Screens, SlideShapes, ::testing::ValuesIn(screens),
                         [](const auto& c) { return std::string(c.param.what); });

}  // namespace
