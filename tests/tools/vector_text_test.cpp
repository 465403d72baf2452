// Vector fonts and text: names, damaged files, the layout of text along a
// baseline worked out from the fixed-point rules, and the installation's
// fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "driver/display_driver.h"
#include "files/picture_stream.h"
#include "tests/files/picture_fixture.h"
#include "tests/support/dft_font.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/vector_font.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// One dab at glyph point (2, 5), advance 4, in a design height of 8: at
// cells of 16 x 16 pixels, one font unit is two pixels.
const std::vector<test_glyph> dot_glyphs = {
    {'.', 4, {glyph_move(2, 5), glyph_pen(2, 5)}},
    {'-', 3, {glyph_move(0, 3), glyph_pen(3, 3)}},
};

class VectorText : public picture_machine {
protected:
    void SetUp() override {
        start("packed8", "S 405 Not enough memory:\n");
        release_font();
        drawing_flags = 0;
        brush_shape = brush_pixel;
        drv_set_mode(write_replace);
        drv_set_colour(15);
        drv_set_pattern(0xFFFF);
        write_string(327, "");
        write_string(328, "");
    }
    void TearDown() override { release_font(); }
    int16_t load(const std::string& given, std::string* loaded_as = nullptr) {
        char name[80] = {};
        given.copy(name, sizeof name - 1);
        int16_t result = load_font(name);
        if (loaded_as) *loaded_as = name;
        return result;
    }
    static pixel_set painted() {
        pixel_set s;
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x)
                if (pixel(x, y) != 0) s.insert({x, y});
        return s;
    }
};

TEST_F(VectorText, NamesAreUpperCasedAndGetTheExtensionOnlyWithoutADot) {
    std::filesystem::create_directory(dir.file("SUB.DIR"));
    const std::string font = dft_font(8, dot_glyphs);
    dir.write("DOT.DFT", font);
    dir.write("DOT.FNT", font);
    dir.write("SUB.DIR/DOT.DFT", font);
    struct name_case {
        const char* given;
        const char* loaded_as;
    };
    const name_case cases[] = {
        {"dot", "DOT.DFT"},
        {"Dot.Fnt", "DOT.FNT"},
        {"c:\\sub.dir\\dot", "C:\\SUB.DIR\\DOT.DFT"},  // the folder's dot is not the file's
    };
    for (const name_case& c : cases) {
        std::string loaded_as;
        EXPECT_EQ(load(c.given, &loaded_as), 0) << c.given;
        EXPECT_EQ(loaded_as, c.loaded_as);
        EXPECT_NE(font_glyphs, nullptr) << c.given;
        EXPECT_EQ(font_height, 8);
    }
}

// The file of dot_glyphs with one change.
using font_edit = std::function<void(std::string&)>;

font_edit cut_to(size_t n) {
    return [n](std::string& f) { f.resize(n); };
}
font_edit set_word(size_t at, uint16_t v) {
    return [at, v](std::string& f) {
        f[at] = static_cast<char>(v & 0xFF);
        f[at + 1] = static_cast<char>(v >> 8);
    };
}

TEST_F(VectorText, DamagedFontsAreRefusedWithTheirMessageAndLeaveNoFont) {
    const std::string good = dft_font(8, dot_glyphs);  // 266 + 2 * 6 bytes
    struct damage {
        const char* what;
        font_edit change;
        int message;
        const char* second_line;
    };
    const damage cases[] = {
        {"empty file", cut_to(0), 403, "BAD.DFT"},
        {"cut in the first header word", cut_to(1), 403, "BAD.DFT"},
        {"cut in N", cut_to(6), 403, "BAD.DFT"},
        {"cut in the design height", cut_to(9), 403, "BAD.DFT"},
        {"cut before the index", cut_to(10), 403, "BAD.DFT"},
        {"cut in the index", cut_to(100), 403, "BAD.DFT"},
        {"cut in the last index word", cut_to(265), 403, "BAD.DFT"},
        {"no glyph words at all", cut_to(266), 403, "BAD.DFT"},
        {"N of 0", set_word(4, 0), 403, "BAD.DFT"},
        {"design height 0", set_word(8, 0), 403, "BAD.DFT"},
        // More than one block of 65534 bytes holds.
        {"N of 40000", set_word(4, 40000), 405, "Needed 80000 bytes"},
        {"N of 65535", set_word(4, 65535), 405, "Needed 131070 bytes"},
    };
    for (const damage& d : cases) {
        dir.write("GOOD.DFT", good);
        ASSERT_EQ(load("good"), 0);
        std::string file = good;
        d.change(file);
        dir.write("BAD.DFT", file);
        write_string(327, "");
        write_string(328, "");
        EXPECT_EQ(load("bad"), -1) << d.what;
        EXPECT_EQ(message(), message_text(d.message)) << d.what;
        EXPECT_EQ(message_name(), d.second_line) << d.what;
        EXPECT_EQ(font_glyphs, nullptr) << d.what;
    }
}

TEST_F(VectorText, AMissingFileIsToldAndTheOldFontIsGone) {
    dir.write("DOT.DFT", dft_font(8, dot_glyphs));
    ASSERT_EQ(load("dot"), 0);
    EXPECT_EQ(load("none"), -1);
    EXPECT_EQ(message(), message_text(402));
    EXPECT_EQ(message_name(), "NONE.DFT");
    EXPECT_EQ(font_glyphs, nullptr);
    int16_t x0 = 100, y0 = 100, x1 = 200, y1 = 100;
    draw_text_along(".", x0, y0, x1, y1, 16, 16, 0, brush_pixel);
    EXPECT_EQ(x1, 102);
    EXPECT_TRUE(painted().empty());
}

// Glyphs that reach past the words the file holds draw nothing and advance
// by the design height; a short file is otherwise accepted.
TEST_F(VectorText, GlyphsPastTheWordsReadAreNoGlyphs) {
    std::vector<uint16_t> index;
    std::vector<uint16_t> words = glyph_words(dot_glyphs, index);  // '.' at 0, '-' at 3
    struct reach_case {
        const char* what;
        std::string file;
        int glyph_words;
        int x1;          // after ".-"
        bool dot, dash;  // drawn
    };
    std::vector<uint16_t> far_index = index;
    far_index['.'] = 6;  // just past the six words
    std::vector<uint16_t> long_dot = words;
    long_dot[0] = 4 << 8 | 6;  // six words from 0 take in '-' too, up to the last word
    std::vector<uint16_t> too_long_dot = words;
    too_long_dot[0] = 4 << 8 | 7;  // one word past the end
    std::string odd = dft_bytes(8, index, words);
    odd.resize(odd.size() - 1);  // the last word only half there
    const reach_case cases[] = {
        {"whole", dft_bytes(8, index, words), 6, 100 + 8 + 6, true, true},
        {"index past N", dft_bytes(8, far_index, words), 6, 100 + 16 + 6, false, true},
        {"count past N", dft_bytes(8, index, too_long_dot), 6, 100 + 16 + 6, false, true},
        {"count up to N", dft_bytes(8, index, long_dot), 6, 100 + 8 + 6, true, true},
        {"N larger than the file", dft_bytes(8, index, words, 500), 6, 100 + 8 + 6, true, true},
        {"half a last word", odd, 5, 100 + 8 + 16, true, false},
    };
    for (const reach_case& c : cases) {
        drv_clear(0);
        dir.write("REACH.DFT", c.file);
        ASSERT_EQ(load("reach"), 0) << c.what;
        EXPECT_EQ(font_glyph_words, c.glyph_words) << c.what;
        int16_t x0 = 100, y0 = 100, x1 = 300, y1 = 100;
        draw_text_along(".-", x0, y0, x1, y1, 16, 16, 0, brush_pixel);
        EXPECT_EQ(x1, c.x1) << c.what;
        EXPECT_EQ(pixel(104, 108) != 0, c.dot) << c.what;
        const int dash_x = c.dot ? 108 : 116;
        EXPECT_EQ(pixel(dash_x + 3, 104) != 0, c.dash) << c.what;
    }
}

struct layout_case {
    const char* name;
    const char* text;
    int16_t x0, y0, x1, y1;
    int16_t w, h, flags, brush;
    pixel_set dabs;
    int16_t end;  // x1 afterwards
};

std::ostream& operator<<(std::ostream& out, const layout_case& c) {
    return out << c.name;
}

pixel_set row(int x0, int x1, int y) {
    pixel_set s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}
pixel_set with(pixel_set a, const pixel_set& b) {
    a.insert(b.begin(), b.end());
    return a;
}

class TextLayout : public VectorText, public ::testing::WithParamInterface<layout_case> {};

// Two pixels a unit: glyph point (x, y) of a character starting at pixel
// ox lies at (ox + 2x, y0 + 2(y - 1)); the dot's (2, 5) at (ox + 4, y0 + 8).
TEST_P(TextLayout, DabsWhereTheFixedPointRulesPutThem) {
    const layout_case& c = GetParam();
    dir.write("DOT.DFT", dft_font(8, dot_glyphs));
    ASSERT_EQ(load("dot"), 0);
    int16_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    draw_text_along(c.text, x0, y0, x1, y1, c.w, c.h, c.flags, c.brush);
    EXPECT_EQ(painted(), c.dabs);
    EXPECT_EQ(x1, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayout,
    ::testing::Values(
        layout_case{
            "horizontal", ".", 100, 100, 200, 100, 16, 16, 0, brush_pixel, {{104, 108}}, 108},
        // U points up, V to the left: (x, y) lies at (x0 - 2(y - 1), y0 + 2x);
        // the pen starts one unit right of the line, where y = 0 lies.
        layout_case{"vertical_writes_upward",
                    ".",
                    100,
                    100,
                    100,
                    200,
                    16,
                    16,
                    0,
                    brush_pixel,
                    {{92, 104}},
                    102},
        // Each unit up moves a quarter unit along: (2, 5) is 4 units above the
        // baseline, one unit (2 pixels) on; the start moves back half a pixel.
        layout_case{"slant", ".", 100, 100, 200, 100, 16, 16, 4, brush_pixel, {{106, 108}}, 107},
        // One unit below the baseline, from the first start to the last end.
        layout_case{"underline", "..", 100, 100, 200, 100, 16, 16, 1, brush_pixel,
                    with({{104, 108}, {112, 108}}, row(100, 116, 98)), 116},
        layout_case{"underline_only_with_a_brush", "-", 100, 100, 200, 100, 16, 16, 1, 0,
                    row(100, 106, 104), 106},
        layout_case{"empty_text", "", 100, 100, 200, 100, 16, 16, 0, brush_pixel, {}, 102},
        // A character without a glyph advances by the design height, 8 units.
        layout_case{
            "no_glyph", "Z.", 100, 100, 200, 100, 16, 16, 0, brush_pixel, {{120, 108}}, 124},
        layout_case{"code_128_and_above",
                    "\xC0.",
                    100,
                    100,
                    200,
                    100,
                    16,
                    16,
                    0,
                    brush_pixel,
                    {{120, 108}},
                    124},
        layout_case{
            "zero_length_baseline", ".", 100, 100, 100, 100, 16, 16, 0, brush_pixel, {}, 100},
        // Upside down to the left: U = (-2, 0) pixels, V = (0, -2).
        layout_case{"leftward", ".", 100, 100, 0, 100, 16, 16, 0, brush_pixel, {{96, 92}}, 92},
        // 32 x 8 cells: four pixels a unit along, one up.
        layout_case{
            "cell_scale", ".", 100, 100, 200, 100, 32, 8, 0, brush_pixel, {{108, 104}}, 116}),
    [](const ::testing::TestParamInfo<layout_case>& p) { return std::string(p.param.name); });

TEST_F(VectorText, NoFontLoadedLeavesTheTextCursorTwoPixelsOn) {
    int16_t x0 = 50, y0 = 60, x1 = 300, y1 = 80;
    draw_text_along("abc", x0, y0, x1, y1, 16, 16, 1, brush_pixel);
    EXPECT_EQ(x1, 52);
    EXPECT_TRUE(painted().empty());
}

// Each shipped font loads whole and draws every printable character inside
// the band its design height gives.
TEST_F(VectorText, EachInstalledFontDrawsItsWholeAlphabet) {
    const char* fonts[] = {"DEFAULT", "ROMAN", "ITALIC", "SCRIPT", "GOTHIC", "SYMBOLS"};
    for (const char* name : fonts) {
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/" + name + ".DFT",
                                   dir.file(std::string(name) + ".DFT"));
        ASSERT_EQ(load(name), 0) << name;
        const auto size = std::filesystem::file_size(dir.file(std::string(name) + ".DFT"));
        EXPECT_EQ(266 + 2 * font_glyph_words, static_cast<int32_t>(size)) << name;
        ASSERT_GT(font_height, 0) << name;
        for (int code = 33; code < 127; ++code) {
            ASSERT_GE(font_index[code], 0) << name << " " << code;
            drv_clear(0);
            const char text[2] = {static_cast<char>(code), 0};
            int16_t x0 = 200, y0 = 200, x1 = 400, y1 = 200;
            draw_text_along(text, x0, y0, x1, y1, 32, 32, 0, brush_pixel);
            pixel_set got = painted();
            EXPECT_FALSE(got.empty()) << name << " " << char(code);
            // The advance in whole steps of one unit, 32 / H pixels, truncated.
            const int64_t unit = 32 * 65536 / font_height;
            EXPECT_EQ(x1, 200 + (((font_glyphs[font_index[code]] >> 8) * unit) >> 16))
                << name << " " << char(code);
            // Inside the 6-bit range: x from -32 to 31, y from -33 to 30
            // units off the baseline.
            const double px = 32.0 / font_height;
            for (auto [x, y] : got) {
                ASSERT_GE(x, 200 - 32 * px - 1) << name << " " << char(code);
                ASSERT_LE(x, 200 + 31 * px + 1) << name << " " << char(code);
                ASSERT_GE(y, 200 - 33 * px - 1) << name << " " << char(code);
                ASSERT_LE(y, 200 + 30 * px + 1) << name << " " << char(code);
            }
        }
    }
}

// In each shipped font a glyph with strokes moves the text on at least as
// far as its strokes reach across, and at least one unit: typed first, no
// glyph leaves the baseline without length.
TEST_F(VectorText, EachInstalledGlyphWithStrokesAdvancesAtLeastItsWidth) {
    const char* fonts[] = {"DEFAULT", "ROMAN", "ITALIC", "SCRIPT", "GOTHIC", "SYMBOLS"};
    for (const char* name : fonts) {
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/" + name + ".DFT",
                                   dir.file(std::string(name) + ".DFT"));
        ASSERT_EQ(load(name), 0) << name;
        for (int code = 33; code < 127; ++code) {
            const int at = font_index[code];
            ASSERT_GE(at, 0) << name << " " << code;
            const uint16_t head = font_glyphs[at];
            int least = 0, most = 0, strokes = 0;
            for (int k = 1; k < (head & 0xFF); ++k) {
                const uint16_t point = font_glyphs[at + k];
                const int x = ((point >> 7) & 0x3F) - ((point & 0x1000) ? 64 : 0);
                least = k == 1 ? x : std::min(least, x);
                most = k == 1 ? x : std::max(most, x);
                strokes += (point & 0x8000) ? 1 : 0;
            }
            if (strokes == 0) continue;
            EXPECT_GE(head >> 8, std::max(most - least, 1)) << name << " '" << char(code) << "'";
        }
    }
}

}  // namespace
