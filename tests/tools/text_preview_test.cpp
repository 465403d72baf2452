// The text tool's previews leave the picture as it was, whatever the text
// and its cell: texts longer than the coordinates reach, glyphs that do not
// advance, baselines of no length. Text beyond the coordinates is cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "tests/support/dft_font.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/text_tool.h"
#include "tools/tool_dispatcher.h"
#include "tools/tool_state.h"
#include "tools/vector_font.h"

namespace {

// In a design height of 20: a wide W that advances 32 units and reaches 31,
// a bar that does not advance at all, and a narrow letter.
constexpr int design_height = 20;
const int w_points[][2] = {{0, 20}, {8, 1}, {16, 14}, {24, 1}, {31, 20}};
const std::vector<test_glyph> glyphs = {
    {'W',
     32,
     {glyph_move(0, 20), glyph_pen(8, 1), glyph_pen(16, 14), glyph_pen(24, 1), glyph_pen(31, 20)}},
    {'-', 0, {glyph_move(0, 8), glyph_pen(12, 8)}},
    {'i', 6, {glyph_move(3, 1), glyph_pen(3, 12)}},
};

class text_preview_test : public painting_test {
protected:
    void SetUp() override {
        painting_test::SetUp();
        dir_.write("TEST.DFT", dft_font(design_height, glyphs));
        dos_reset(dir_.path().c_str());
        char name[80] = "TEST";
        ASSERT_EQ(load_font(name), 0);
        drawing_flags = 0;
        text_buffer[0] = 0;
    }
    void TearDown() override {
        release_font();
        painting_test::TearDown();
    }
    static std::vector<input_step> typing(const std::string& keys) {
        std::vector<input_step> steps;
        for (char c : keys) steps.push_back(type_key(bios_key(uint8_t(c), 0x1E)));
        return steps;
    }
    temporary_directory dir_;
};

struct preview_case {
    const char* name;
    std::string keys;  // typed into the text tool; 89 characters end the entry
    int16_t cell_width, cell_height;
    int16_t flags;  // drawing_flags: slant, underline, drawn baseline
    friend std::ostream& operator<<(std::ostream& out, const preview_case& c) {
        return out << c.name;
    }
};

class TextPreviews : public text_preview_test,
                     public ::testing::WithParamInterface<preview_case> {};

// Typed, moved about and abandoned with Esc: every preview was erased.
TEST_P(TextPreviews, LeaveThePictureAsItWas) {
    const preview_case& c = GetParam();
    char_width = c.cell_width;
    char_height = c.cell_height;
    drawing_flags = c.flags;
    std::vector<input_step> steps = typing(c.keys);
    steps.insert(steps.end(), {release(), move_to(150, 200), move_to(30, 400), move_to(600, 20)});
    if (c.flags & flag_text_baseline) {
        // Place, then stretch a baseline up and to the left and drag it.
        steps.insert(steps.end(), {press(2), move_to(500, 300), move_to(420, 380), release(),
                                   move_to(300, 240)});
    }
    steps.push_back(type_key(escape_key()));
    player_.play(steps);
    start_at(100, 100, 2);
    run_tool(2025);
    EXPECT_TRUE(player_.finished());
    EXPECT_EQ(painted().size(), 0u);
}

const preview_case preview_cases[] = {
    // 89 W of 513 pixels each run far past x = 32767.
    {"text_beyond_the_coordinates", std::string(89, 'W'), 321, 241, 0},
    {"slanted_beyond_the_coordinates", std::string(89, 'W'), 321, 241, flag_text_slant},
    {"along_a_baseline_beyond_the_coordinates", std::string(89, 'W'), 321, 241, flag_text_baseline},
    // A bar that does not advance: the text ends where it starts.
    {"a_glyph_without_advance_first", "-ii\r", 16, 16, 0},
    {"only_glyphs_without_advance", "--\r", 40, 40, 0},
    {"text_off_the_right_edge", "WWWWiWW\r", 100, 100, flag_text_underline},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextPreviews, ::testing::ValuesIn(preview_cases),
                         [](const auto& c) { return std::string(c.param.name); });

// The final text of 89 W: the characters that would reach past x = 32767 are
// not drawn, so nothing wraps round onto the picture, whose 640 columns show
// only the first two W; the text ends after the last W that fits.
TEST_F(text_preview_test, TextBeyondTheCoordinatesIsCutNotWrapped) {
    brush_shape = brush_pixel;
    drv_set_mode(write_replace);
    drv_set_colour(15);
    drv_set_pattern(0xFFFF);
    struct cut_case {
        int16_t x0, y0;
        int16_t flags;
    };
    for (const cut_case c : {cut_case{100, 100, 0}, cut_case{-300, 50, 1}, cut_case{7, 400, 4}}) {
        SCOPED_TRACE(std::to_string(c.x0) + " flags " + std::to_string(c.flags));
        drv_clear(0);
        int16_t x0 = c.x0, y0 = c.y0, x1 = 200, y1 = c.y0;
        draw_text_along("WWW", x0, y0, x1, y1, 321, 241, c.flags, brush_pixel);
        const pixel_set visible_part = painted();
        ASSERT_FALSE(visible_part.empty());

        drv_clear(0);
        x1 = 200;
        const std::string text(89, 'W');
        draw_text_along(text.c_str(), x0, y0, x1, y1, 321, 241, c.flags, brush_pixel);
        // One unit along the glyph's x: 321 / 20 pixels in 16.16, truncated;
        // along its y: 241 / 20 up, and a quarter of that on with the slant.
        // A W is drawn while its points and its end, 32 units on, stay
        // below 2^31: the next would wrap round.
        const int64_t unit = 321 * 65536 / design_height;
        const int64_t lean = (c.flags & 4) ? int64_t(241 * 65536 / (design_height * 4.0)) : 0;
        auto fits = [&](int64_t pen) {
            bool in = pen + 32 * unit <= INT32_MAX && pen + lean <= INT32_MAX;
            for (auto& q : w_points) in = in && pen + q[0] * unit + q[1] * lean <= INT32_MAX;
            return in;
        };
        int64_t pen = int64_t{c.x0} * 65536 - lean;
        while (fits(pen)) pen += 32 * unit;
        EXPECT_EQ(x1, pen >> 16);
        if (c.flags & 1) {
            // The underline runs on to the end of the last W that fits, one
            // unit below the baseline, across the whole picture.
            const int under =
                static_cast<int>((int64_t{c.y0} * 65536 - 241 * 65536 / design_height) >> 16);
            for (int x = 0; x < 640; ++x) ASSERT_NE(pixel(x, under), 0) << x;
            pixel_set without_underline = painted();
            for (int x = 0; x < 640; ++x) without_underline.erase({x, under});
            pixel_set expected = visible_part;
            for (int x = 0; x < 640; ++x) expected.erase({x, under});
            EXPECT_EQ(without_underline, expected);
        } else {
            EXPECT_EQ(painted(), visible_part);
        }
    }
}

// A text of glyphs that do not advance ends where it starts: placed, its
// baseline has no length, nothing is drawn and no preview stays behind.
TEST_F(text_preview_test, AZeroLengthBaselineAfterTypingLeavesNothing) {
    brush_shape = brush_pixel;
    for (const char* keys : {"-\r", "---\r"}) {
        SCOPED_TRACE(keys);
        std::vector<input_step> steps = typing(keys);
        steps.insert(steps.end(), {release(), move_to(200, 150), press(2), release()});
        player_.play(steps);
        start_at(100, 100, 2);
        run_tool(2025);
        EXPECT_TRUE(player_.finished());
        EXPECT_EQ(painted().size(), 0u);
    }
}

}  // namespace
