// The cursor: every shape drawn twice leaves the picture unchanged, also on
// the call that re-chooses the colour; the contrast choice.
#include "core/cursor.h"

#include <gtest/gtest.h>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "platform/screen_image.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

namespace {

struct shape_case {
    const char* name;
    int16_t mode, tool, brush;
};

class CursorShape : public ::testing::TestWithParam<shape_case> {};

// A busy picture, so that any pixel the cursor leaves changed shows.
void paint_stripes() {
    drv_set_mode(write_replace);
    for (int16_t x = 0; x < picture_width; ++x) {
        drv_set_colour(static_cast<int16_t>(x % colour_count));
        drv_line(x, 0, x, static_cast<int16_t>(picture_height - 1));
    }
}

TEST_P(CursorShape, DrawnTwiceRestoresThePicture) {
    const shape_case& c = GetParam();
    for (const char* layout : {"--layout=packed8", "--layout=planar4"}) {
        install_test_machine({layout});
        build_default_palette();
        paint_stripes();
        current_tool = c.tool;
        brush_shape = c.brush;
        stamp_width = 9;
        stamp_height = 5;
        stamp_orientation = 2;
        indexed_image before = page_indexes();
        // Twelve draw-and-erase pairs cover the re-choosing call, at the
        // middle of the picture and across its corners.
        const int16_t places[][2] = {{320, 240}, {0, 0}, {639, 479}, {3, 476}};
        for (int round = 0; round < 3; ++round) {
            for (const auto& p : places) {
                draw_cursor(p[0], p[1], c.mode);
                ASSERT_NE(page_indexes().pixels, before.pixels) << c.name;
                draw_cursor(p[0], p[1], c.mode);
                ASSERT_EQ(page_indexes().pixels, before.pixels) << c.name << " " << layout;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CursorShape,
    ::testing::Values(
        shape_case{"menu_arrow", 1, 2010, 1000}, shape_case{"tool_2000", 0, 2000, 1000},
        shape_case{"tool_2020", 0, 2020, 1000}, shape_case{"text_2025", 0, 2025, 1000},
        shape_case{"cross_gap_2040", 0, 2040, 1000}, shape_case{"brush_1002", 0, 2010, 1002},
        shape_case{"brush_1009", 0, 2011, 1009}, shape_case{"stamp_1010", 0, 2010, 1010},
        shape_case{"plain_cross", 0, 2012, 1000}, shape_case{"outside_codes", 0, 3000, 1000}),
    [](const ::testing::TestParamInfo<shape_case>& p) { return std::string(p.param.name); });

TEST(CursorColour, ReChosenOnEverySixthDrawingAtANewPlace) {
    install_test_machine();
    build_default_palette();
    // Picture pixel 0 is black; mask 254 on black gives entry 254, far
    // brighter than mask 2 (green) ... pick the largest brightness change.
    int16_t expected = -1, gain = 0;
    for (int16_t mask :
         std::initializer_list<int16_t>{0, 2, 3, 4, 13, 15, 65, 129, 131, 152, 193, 254}) {
        const rgb_entry& e = palette[mask];
        int16_t g = static_cast<int16_t>(e.red + e.green + e.blue);
        if (g > gain) {
            gain = g;
            expected = mask;
        }
    }
    xor_colour = 79;
    for (int i = 0; i < 5; ++i) {
        draw_cursor(10, 10, 0);  // draws at a new place
        EXPECT_EQ(xor_colour, 79);
        draw_cursor(10, 10, 0);  // erases
    }
    draw_cursor(10, 10, 0);
    EXPECT_EQ(xor_colour, expected);
}

TEST(CursorColour, NoCandidateChangingBrightnessGivesMinusOne) {
    install_test_machine();
    for (auto& e : palette) e = rgb_entry{100, 100, 100};
    choose_cursor_colour(5, 5);
    EXPECT_EQ(xor_colour, -1);
}

TEST(CursorColour, TriesNoMoreCandidatesThanTheDisplayHasColours) {
    install_test_machine({"--layout=planar1"});
    for (auto& e : palette) e = rgb_entry{0, 0, 0};
    palette[65] = rgb_entry{255, 255, 255};  // only a later mask would gain more
    palette[2] = rgb_entry{10, 0, 0};
    choose_cursor_colour(5, 5);
    EXPECT_EQ(xor_colour, 2);
}

TEST(CursorColour, XorContrastIsTheChangeOfTheChannelSum) {
    install_test_machine();
    palette[7] = rgb_entry{10, 20, 30};
    palette[7 ^ 13] = rgb_entry{200, 0, 0};
    EXPECT_EQ(xor_contrast(7, 13), 140);
    EXPECT_EQ(xor_contrast(7, 0), 0);
}

TEST(Cursor, TextCursorIsASeventeenPixelBoxAboveAndRightOfThePointer) {
    install_test_machine();
    build_default_palette();
    current_tool = 2025;
    char_width = 16;
    char_height = 16;
    draw_cursor(100, 100, 0);
    indexed_image page = page_indexes();
    auto at = [&](int x, int y) { return page.pixels[static_cast<size_t>(479 - y) * 640 + x]; };
    int lit = 0;
    for (int y = 90; y < 130; ++y)
        for (int x = 90; x < 130; ++x)
            if (at(x, y) != 0) {
                ++lit;
                EXPECT_TRUE(x == 100 || x == 116 || y == 100 || y == 116) << x << "," << y;
                EXPECT_TRUE(x >= 100 && x <= 116 && y >= 100 && y <= 116) << x << "," << y;
            }
    EXPECT_EQ(lit, 4 * 16);  // every pixel of the outline, by one pass or the other
}

}  // namespace
