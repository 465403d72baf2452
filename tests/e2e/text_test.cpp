// Vector text through the real program: a font chosen in the file menu,
// a word typed with the text tool and placed, and the page compared with
// the brush's 4-connected lines along the strokes, worked out here from a
// small font written byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dft_font.h"
#include "tests/support/test_machine.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

std::string at(int x, int y) {
    std::ostringstream s;
    s << x << ' ' << 479 - y;
    return s.str();
}

// A J with a descender, the label font's A and an L.
const std::vector<test_glyph> tiny_glyphs = {
    {'J', 5, {glyph_move(3, 7), glyph_pen(3, -1), glyph_pen(0, -1)}},
    {'A', 6, {glyph_pen(2, 7), glyph_pen(4, 1), glyph_move(1, 4), glyph_pen(3, 4)}},
    {'L', 5, {glyph_move(0, 7), glyph_pen(0, 1), glyph_pen(4, 1)}},
};

// The pixels of a 4-connected Bresenham walk: a step along the longer axis,
// and the corner pixel before each step along the other.
void walk(pixel_set& s, int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
    bool steep = dy > dx;
    if (steep) std::swap(dx, dy);
    int err = 2 * dy - dx, x = x0, y = y0;
    s.insert({x, y});
    for (int i = 0; i < dx; ++i) {
        (steep ? y : x) += steep ? sy : sx;
        s.insert({x, y});
        if (err >= 0) {
            (steep ? x : y) += steep ? sx : sy;
            s.insert({x, y});
            err -= 2 * dx;
        }
        err += 2 * dy;
    }
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir);
        dir.write("TINY.DFT", dft_font(8, tiny_glyphs));
    }
    void run(const std::string& script) {
        run_result r = run_zpaint(
            dir.path(), {}, "key Esc\n" + script + "wait 3\nmove 639 0\nwait 3\npage page.png\n");
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(read_png(dir.file("page.png"), page));
    }
    pixel_set painted() const {
        pixel_set s;
        for (int y = 0; y < 440; ++y)
            for (int x = 0; x < 600; ++x)
                if (page.at(x, 479 - y) != 0) s.insert({x, y});
        return s;
    }
    temporary_directory dir;
    png_picture page;
};

// F7 from the middle of the screen; "Load font" opens the font menu around
// the click, whose OK button then lies at screen (429, 215).
const std::string load_tiny_font = "move 320 240\nkey F7\nwait 3\nclick 1 317 209\nwait 3\n" +
                                   typed("TINY.DFT") + "click 1 429 215\nwait 5\n";

// The word JAZL placed with its end at (200, 150): the brush's walks along
// its strokes.
pixel_set word_strokes() {
    // Cells of 16 x 16 pixels for 8 font units: 2 pixels a unit. The word is
    // 5 + 6 + 8 (Z has no glyph: the design height) + 5 units = 48 pixels,
    // so it starts at x = 152 on the baseline y = 150, where y = 1 lies.
    auto p = [](int origin, int x, int y) {
        return std::pair{152 + 2 * (origin + x), 150 + 2 * (y - 1)};
    };
    struct line {
        std::pair<int, int> from, to;
    };
    const line strokes[] = {
        {p(0, 3, 7), p(0, 3, -1)},  {p(0, 3, -1), p(0, 0, -1)},                            // J
        {p(5, 0, 1), p(5, 2, 7)},   {p(5, 2, 7), p(5, 4, 1)},   {p(5, 1, 4), p(5, 3, 4)},  // A
        {p(19, 0, 7), p(19, 0, 1)}, {p(19, 0, 1), p(19, 4, 1)},                            // L
    };
    pixel_set expected;
    for (const line& l : strokes)
        walk(expected, l.from.first, l.from.second, l.to.first, l.to.second);
    return expected;
}

TEST_F(Text, AWordTypedAndPlacedHoldsTheBrushAlongItsStrokes) {
    // The pixel brush is in force at start-up. The text starts where button
    // 2 is pressed; once typed it follows the pointer with its end on it.
    run(load_tiny_font + "key T\nclick 2 " + at(100, 100) + "\n" + typed("JAZL") +
        "wait 3\npage typing.png\nkey Enter\nwait 2\nclick 2 " + at(200, 150) + "\nwait 5000\n");
    // While typing, the preview in plain lines from the press, and the text
    // cursor, a cell's box, where the word ends (x = 148).
    png_picture typing;
    ASSERT_TRUE(read_png(dir.file("typing.png"), typing));
    auto lit = [&](int x, int y) { return typing.at(x, 479 - y) != 0; };
    // The L's upright and foot; in XOR the corner they share is drawn twice.
    for (int y = 101; y <= 112; ++y) EXPECT_TRUE(lit(138, y)) << y;
    for (int x = 139; x <= 146; ++x) EXPECT_TRUE(lit(x, 100)) << x;
    EXPECT_FALSE(lit(138, 100));
    for (int y = 100; y <= 116; ++y) EXPECT_TRUE(lit(148, y) && lit(164, y)) << y;
    EXPECT_FALSE(lit(130, 105));  // the gap of Z, which has no glyph
    const pixel_set expected = word_strokes();
    EXPECT_EQ(painted(), expected);
    EXPECT_EQ(page.at(152, 479 - 146), 15);  // the foot of the J in colour 1
}

// Underlined in the Text menu (F5): the brush runs one unit below the
// baseline, y = 148, from the word's start to its end.
TEST_F(Text, UnderlinedFromTheTextMenu) {
    run(load_tiny_font +
        "move 320 240\nkey F5\nwait 3\nclick 2 395 216\nwait 3\nkey Esc\nwait 5\n" +
        "key Space\nwait 3\nkey T\nclick 2 " + at(100, 100) + "\n" + typed("JAZL") +
        "key Enter\nwait 2\nclick 2 " + at(200, 150) + "\nwait 5000\n");
    pixel_set expected = word_strokes();
    for (int x = 152; x <= 200; ++x) expected.insert({x, 148});
    EXPECT_EQ(painted(), expected);
}

TEST_F(Text, WithoutAFontNothingIsDrawn) {
    // A font that cannot be opened is told, and the old one is gone.
    run("move 320 240\nkey F7\nwait 3\nclick 1 317 209\nwait 3\n" + typed("NONE.DFT") +
        "click 1 429 215\nwait 5\nkey Esc\nwait 5\nkey T\nclick 2 " + at(100, 100) + "\n" +
        typed("JAZL") + "key Enter\nwait 2\nclick 2 " + at(200, 150) + "\nwait 5000\n");
    EXPECT_TRUE(painted().empty());
}

}  // namespace
