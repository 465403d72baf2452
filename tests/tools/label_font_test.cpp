// The label font's layout and given glyphs, and draw_label's placement,
// fitting and drawing, read back from the stand-in display's page.
#include "tools/label_font.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "platform/screen_image.h"
#include "tests/support/test_machine.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// A glyph runs up to, not including, the next code's offset, so code 126 needs index[127] as its
// end. Equal offsets give an empty vector.
std::vector<uint8_t> glyph_bytes(int code) {
    return {label_font.strokes + label_font.index[code],
            label_font.strokes + label_font.index[code + 1]};
}

TEST(LabelFontData, IndexLayout) {
    EXPECT_EQ(label_font.index[0], 0);
    // Code 0 takes bytes 0 to 3. Codes 1 to 31 start and end at 4, so they are empty, and entry 32
    // is where the space starts.
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(label_font.index[k], 4) << "code " << k;
    EXPECT_EQ(label_font.index[33], 5);  // the space is one byte
    EXPECT_EQ(label_font.index[126], 610);
    EXPECT_EQ(label_font.index[127], 615);
    // A falling offset would make glyph_bytes build a vector whose end lies before its start.
    for (int k = 0; k < 127; ++k) EXPECT_LE(label_font.index[k], label_font.index[k + 1]);
}

TEST(LabelFontData, GivenGlyphsByteForByte) {
    struct glyph_case {
        int code;
        std::vector<uint8_t> bytes;
    };
    const glyph_case cases[] = {
        {0, {0xA0, 0xA7, 0x87, 0x80}},
        {' ', {0x01}},
        {'A', {0x97, 0xA1, 0x0C, 0x9C}},
        {'T', {0x11, 0x97, 0x07, 0xA7}},
        {'_', {0x00, 0xA0}},
        {'0', {0x03, 0x85, 0x8F, 0x9F, 0xA5, 0xA3, 0x99, 0x89, 0x83}},
    };
    for (const glyph_case& c : cases) EXPECT_EQ(glyph_bytes(c.code), c.bytes) << "code " << c.code;
}

// Every printable character has strokes of its own, inside its cell.
TEST(LabelFontData, PrintableGlyphsStayInTheirCell) {
    // The space is left out because it draws nothing and could not pass the pen check.
    for (int k = '!'; k <= '~'; ++k) {
        std::vector<uint8_t> bytes = glyph_bytes(k);
        EXPECT_FALSE(bytes.empty()) << "code " << k;
        bool drawn = false;
        for (uint8_t b : bytes) {
            // Three bits could hold up to 7, but a cell is five units wide, so 4 is the last
            // column a stroke may reach before it enters the next letter.
            EXPECT_LE((b >> 3) & 7, 4) << "code " << k;
            EXPECT_EQ(b & 0x40, 0) << "code " << k;
            drawn = drawn || (b & label_pen_down);
        }
        EXPECT_TRUE(drawn) << "code " << k;
    }
}

class DrawLabel : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_machine();
        drv_clear(0);
        drv_set_mode(write_replace);
        drv_set_colour(15);
    }
    // Both corners are included. A pixel counts when its index is not 0, so shapes are compared
    // but not colours, and anything drawn in colour 0 goes unseen.
    static pixel_set lit(int x0, int y0, int x1, int y1) {
        pixel_set s;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (chart_display().page.pixel(x, y) != 0) s.insert({x, y});
        return s;
    }
    static pixel_set everything() { return lit(0, 0, picture_width - 1, picture_height - 1); }
    static void add_column(pixel_set& s, int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) s.insert({x, y});
    }
    static void add_row(pixel_set& s, int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    }
};

// Cells of 10 by 14 make units of exactly 2 pixels each way.
TEST_F(DrawLabel, LeftAlignedGlyphSitsOnTheBaseline) {
    // The result is the number of characters in the text. The box is far wider than one cell, so
    // nothing has to be fitted.
    EXPECT_EQ(draw_label("T", 100, 50, 300, 80, 10, 14, 0), 1);
    // oy = 50 - 2, so y = 1 lands on row 50 and y = 7 on row 62.
    pixel_set expected;
    add_column(expected, 104, 50, 62);
    add_row(expected, 62, 100, 108);
    EXPECT_EQ(everything(), expected);
}

TEST_F(DrawLabel, CentredTextIsCentredInTheBox) {
    // The 9 in the sum below is two cells of five units less the empty unit after the last letter.
    // The 4 is midway between y = 1 and y = 7, the T's lowest and highest rows.
    draw_label("TT", 0, 0, 99, 19, 10, 14, label_centred);
    // ux = uy = 131072. ox = 99 * 32768 - (9 * 131072) / 2 = 2654208 (40.5 px);
    // oy = 19 * 32768 - 4 * 131072 = 98304 (1.5 px). The second cell starts
    // 655360 further (50.5 px). Pixels are the upper 16 bits.
    pixel_set expected;
    add_column(expected, 44, 3, 15);  // (2654208 + 2 * 131072) >> 16
    add_column(expected, 54, 3, 15);  // (3309568 + 2 * 131072) >> 16
    // Fractions are cut off, not rounded: the bar from 40.5 to 48.5 fills 40 to 48, and its height
    // of 1.5 + 14 = 15.5 gives row 15.
    add_row(expected, 15, 40, 48);
    add_row(expected, 15, 50, 58);
    EXPECT_EQ(everything(), expected);
}

TEST_F(DrawLabel, BoldAddsALineOnePixelToTheRight) {
    draw_label("T", 100, 50, 300, 80, 10, 14, label_bold);
    pixel_set expected;
    add_column(expected, 104, 50, 62);
    add_column(expected, 105, 50, 62);
    // The second bar lies over the first except at its end, so the bar grows by one pixel while
    // the stem doubles.
    add_row(expected, 62, 100, 109);
    EXPECT_EQ(everything(), expected);
}

TEST_F(DrawLabel, DottedOrSolidLinePattern) {
    draw_label("T", 100, 50, 300, 80, 10, 14, label_dotted);
    EXPECT_EQ(chart_display().pattern, 0x5555);
    pixel_set dotted = everything();
    EXPECT_FALSE(dotted.empty());
    EXPECT_LT(dotted.size(), 22u);  // the solid T has 22 pixels
    draw_label("T", 100, 50, 300, 80, 10, 14, 0);
    // Drawing without the flag puts the solid pattern back, so a dotted label does not leave later
    // ones dotted.
    EXPECT_EQ(chart_display().pattern, 0xFFFF);
}

TEST_F(DrawLabel, TooLongLeftAlignedShowsItsEnd) {
    // 3 cells of 10 in a box 20 wide: 3 - 20 / 10 = 1 character left out.
    EXPECT_EQ(draw_label("ABT", 0, 10, 19, 30, 10, 14, 0), 3);
    pixel_set shown = everything();
    drv_clear(0);
    // With the A left out, the B must start at the box's left edge, just as if the text had been
    // "BT".
    draw_label("BT", 0, 10, 19, 30, 10, 14, 0);
    EXPECT_EQ(shown, everything());
}

TEST_F(DrawLabel, TooLongCentredIsSqueezed) {
    // 3 cells of 10 in a box 20 wide: cells of 20 / 4 = 5 pixels.
    draw_label("TTT", 0, 10, 19, 30, 10, 14, label_centred);
    pixel_set squeezed = everything();
    drv_clear(0);
    // Three cells of 5 less the last gap span 14 pixels. By the centring sum above they run from
    // 2.5 to 16.5, inside 0 to 19.
    draw_label("TTT", 0, 10, 19, 30, 5, 14, label_centred);
    EXPECT_EQ(squeezed, everything());
    for (const auto& p : squeezed) {
        EXPECT_GE(p.first, 0);
        EXPECT_LE(p.first, 19);
    }
}

TEST_F(DrawLabel, CodesWithoutAGlyphDrawTheBox) {
    // From the pen's start (100, 50) to (108, 48), (108, 62), (100, 62), (100, 48).
    pixel_set box;
    // The last code, 200, is negative where char is signed, so it has to be taken as unsigned
    // before it is compared or used as an index.
    for (const char* text : {"\x01", "\x1f", "\x7f", "\xc8"}) {
        drv_clear(0);
        draw_label(text, 100, 50, 300, 80, 10, 14, 0);
        pixel_set drawn = everything();
        // The first code's drawing is the model for the other three, and its shape is checked
        // after the loop.
        if (box.empty()) box = drawn;
        EXPECT_EQ(drawn, box) << "code " << static_cast<int>(static_cast<unsigned char>(text[0]));
    }
    EXPECT_TRUE(box.count({108, 48}) && box.count({108, 55}) && box.count({104, 62}) &&
                box.count({100, 55}) && box.count({100, 48}));
    EXPECT_EQ(lit(101, 51, 107, 61), pixel_set{});  // above the slanted bottom
}

TEST_F(DrawLabel, SpaceDrawsNothingAndAdvancesOneCell) {
    draw_label("T T", 100, 50, 300, 80, 10, 14, 0);
    pixel_set expected;
    for (int cell : {100, 120}) {
        add_column(expected, cell + 4, 50, 62);
        add_row(expected, 62, cell, cell + 8);
    }
    EXPECT_EQ(everything(), expected);
}

TEST_F(DrawLabel, EmptyTextDrawsNothing) {
    EXPECT_EQ(draw_label("", 100, 50, 300, 80, 10, 14, label_centred), 0);
    EXPECT_EQ(everything(), pixel_set{});
}

TEST_F(DrawLabel, DrawnTwiceInXorRestoresThePage) {
    drv_set_colour(5);
    drv_fill_rect(50, 50, 400, 120);
    drv_set_colour(9);
    drv_line(0, 0, 639, 479);
    indexed_image before = page_indexes();
    drv_set_mode(write_xor);
    drv_set_colour(15);
    const char* text = "Zarnik Paint 9.0 (ABC xyz 0123)";
    // The plus turns label_dotted into an int like the other two, because a braced list in a range
    // for needs a single type.
    for (int flags : {0, label_centred | label_bold, +label_dotted}) {
        draw_label(text, 40, 60, 600, 110, 15, 21, static_cast<int16_t>(flags));
        // Without this check a label that drew nothing would pass.
        EXPECT_NE(page_indexes().pixels, before.pixels) << "flags " << flags;
        draw_label(text, 40, 60, 600, 110, 15, 21, static_cast<int16_t>(flags));
        EXPECT_EQ(page_indexes().pixels, before.pixels) << "flags " << flags;
    }
}

// Boxes and cells no menu file should give: nothing may be read or
// divided out of range.
TEST_F(DrawLabel, DegenerateBoxesAndCells) {
    struct odd_case {
        int16_t x0, x1, cw, ch;
        int flags;
    };
    // The first four boxes end left of their start. From -32768 to 32767 is 65536 pixels, a width
    // that does not fit in 16 bits. In the last case one pixel has to do for four letters.
    const odd_case cases[] = {
        {100, 10, 0, 14, 0},         {100, 10, 0, 14, label_centred},
        {100, 10, -3, 14, 0},        {100, 10, -3, -14, label_centred | label_bold},
        {0, 639, 32767, 32767, 0},   {-32768, 32767, 32767, 32767, label_centred},
        {0, 639, -32768, -32768, 0}, {5, 5, 10, 14, 0},
    };
    // The result stays the full length of the text however little fits. What is drawn is not
    // checked.
    for (const odd_case& c : cases)
        EXPECT_EQ(draw_label("Menu", c.x0, 40, c.x1, 60, c.cw, c.ch, static_cast<int16_t>(c.flags)),
                  4);
}

}  // namespace
