// Following the pointer over a pressed item: sliders, the colour palette's
// picks, and text typed into a field.
#include "menu/item_tracking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/input.h"
#include "core/palette.h"
#include "menu/menu_runtime.h"
#include "menu/string_table.h"
#include "menu/text_field.h"
#include "platform/chart/chart_display.h"
#include "tests/menu/menu_file_fixture.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"

namespace {

menu_item box(int16_t kind, int16_t track, int16_t x1, int16_t y1, int16_t param = 0) {
    menu_item item{};
    item.id = 77;
    item.kind = kind;
    item.track = track;
    item.action = 812;
    item.x1 = x1;
    item.y1 = y1;
    item.param = param;
    item.flags = item_enabled;
    item.fg_colour = 15;
    item.light_colour = 8;
    return item;
}

TEST(SliderDrag, VerticalSliderTravelsFromZeroToHeightLessWidth) {
    install_test_machine();
    menu_item slider = box(610, 710, 20, 190);
    pointer_buttons = 2;
    const int16_t points[][2] = {{5, 0}, {100, 90}, {300, 170}};
    for (const auto& p : points) {
        EXPECT_EQ(track_item(0, 0, 10, p[0], slider), 1);
        EXPECT_EQ(slider.value, p[1]) << p[0];
    }
}

struct rgb_case {
    const char* name;
    const char* screen;
    int16_t width;  // of the slider, 20 high
    int16_t value;
    int16_t red;
};

class RgbSlider : public ::testing::TestWithParam<rgb_case> {};

TEST_P(RgbSlider, SetsTheRedOfColour1AndShowsIt) {
    const rgb_case& c = GetParam();
    install_test_machine({c.screen});
    colour_1 = 40;
    palette[40] = rgb_entry{0, 77, 0};
    menu_item slider = box(610, 710, c.width, 20, command_red_slider);
    pointer_buttons = 2;
    // The knob's centre follows the pointer: half the height to its left.
    track_item(0, 0, static_cast<int16_t>(c.value + 10), 10, slider);
    EXPECT_EQ(slider.value, c.value);
    EXPECT_EQ(palette[40].red, c.red);
    EXPECT_EQ(palette[40].green, 77);
    EXPECT_EQ(chart_display().palette[40].red, c.red);
}

INSTANTIATE_TEST_SUITE_P(Screens, RgbSlider,
                         ::testing::Values(rgb_case{"Narrow", "--screen=640x480", 190, 170, 255},
                                           rgb_case{"Wide", "--screen=1024x768", 246, 226, 254}),
                         [](const ::testing::TestParamInfo<rgb_case>& param_info) {
                             return param_info.param.name;
                         });

struct pick_case {
    const char* name;
    const char* layout;
    int16_t px, py;
    int16_t buttons;
    int16_t colour_1, colour_2;
};

class PalettePick : public ::testing::TestWithParam<pick_case> {};

TEST_P(PalettePick, ButtonsTwoAndFourPickTheColours) {
    const pick_case& c = GetParam();
    install_test_machine({c.layout});
    colour_1 = 1;
    colour_2 = 0;
    // 320 x 256: cells of 20 x 16 on a 16-by-16 grid, 80 x 64 on a 4-by-4 one.
    menu_item grid = box(609, 703, 320, 256);
    pointer_buttons = c.buttons;
    EXPECT_EQ(track_item(0, 0, c.px, c.py, grid), 1);
    EXPECT_EQ(colour_1, c.colour_1);
    EXPECT_EQ(colour_2, c.colour_2);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, PalettePick,
    ::testing::Values(
        // Column 2 of the top row (far y) is index 2.
        pick_case{"Button2TopRow", "--layout=packed8", 45, 250, 2, 2, 0},
        // Column 3 of the bottom row holds 15 * 16 + 3.
        pick_case{"Button4BottomRow", "--layout=packed8", 65, 5, 4, 1, 243},
        pick_case{"Button1PicksNothing", "--layout=packed8", 45, 250, 1, 1, 0},
        // Sixteen colours: a 4-by-4 grid, column 1 of the bottom row is 3 * 4 + 1.
        pick_case{"SixteenColours", "--layout=planar4", 85, 10, 2, 13, 0},
        // Sixty-four colours keep the 16-by-16 grid and wrap: 243 is 51.
        pick_case{"SixtyFourColours", "--layout=planar6", 65, 5, 2, 51, 0}),
    [](const ::testing::TestParamInfo<pick_case>& param_info) { return param_info.param.name; });

TEST(PalettePickOutside, PointOutsideTheGridIsNoHit) {
    install_test_machine();
    menu_item grid = box(609, 703, 320, 256);
    pointer_buttons = 2;
    colour_1 = 1;
    EXPECT_EQ(track_item(0, 0, 330, 100, grid), 0);
    EXPECT_EQ(colour_1, 1);
}

// Text fields: a field of five characters, its buffer from the menu file.
struct edit_case {
    const char* name;
    const char* text;
    int16_t start, end;
    int16_t key;
    const char* result;
    int16_t new_start, new_end;
};

class TextFieldEdit : public ::testing::TestWithParam<edit_case> {};

TEST_P(TextFieldEdit, AppliesTheKeyToTheSelection) {
    const edit_case& c = GetParam();
    ASSERT_TRUE(load_menu_text("B 500 608 702 800 10 40 169 59 0 15 0 11 5 0 2 0\n").loaded);
    const menu_item& field = item_with_id(500);
    write_string(500, c.text);
    text_sel_start = c.start;
    text_sel_end = c.end;
    int16_t result = edit_text_field(0, 0, field, c.key);
    EXPECT_EQ(result, c.key == 13 ? 1 : 0);
    EXPECT_STREQ(lookup_string(500), c.result);
    EXPECT_EQ(text_sel_start, c.new_start);
    EXPECT_EQ(text_sel_end, c.new_end);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldEdit,
    ::testing::Values(edit_case{"InsertAtCaret", "HEL", 1, 1, 'A', "HAEL", 2, 2},
                      edit_case{"FullFieldIgnoresACharacter", "HELLO", 2, 2, 'X', "HELLO", 2, 2},
                      edit_case{"FullFieldReplacesASelection", "HELLO", 1, 3, 'X', "HXLO", 2, 2},
                      edit_case{"BackspaceDeletesTheSelectionOnly", "HELLO", 1, 4, 8, "HO", 1, 1},
                      edit_case{"BackspaceAtCaret", "HEL", 3, 3, 8, "HE", 2, 2},
                      edit_case{"BackspaceAtTheStart", "HEL", 0, 0, 8, "HEL", 0, 0},
                      edit_case{"EnterChangesNothing", "HELLO", 1, 3, 13, "HELLO", 1, 3},
                      // Keys of no character are no edits: Tab, Ctrl+Z, Ctrl+Y, Delete.
                      edit_case{"TabChangesNothing", "HELLO", 0, 2, 9, "HELLO", 0, 2},
                      edit_case{"CtrlZChangesNothing", "HELLO", 0, 2, 26, "HELLO", 0, 2},
                      edit_case{"CtrlYChangesNothing", "HELLO", 1, 1, 25, "HELLO", 1, 1},
                      edit_case{"DeleteChangesNothing", "HELLO", 0, 5, 127, "HELLO", 0, 5},
                      edit_case{"SelectionIsClampedToTheText", "HEL", 0, 99, 'Z', "Z", 1, 1}),
    [](const ::testing::TestParamInfo<edit_case>& param_info) { return param_info.param.name; });

TEST(PointInItem, EdgesAreInside) {
    menu_item item = box(603, 701, 20, 10);
    item.x0 = 5;
    item.y0 = 2;
    EXPECT_EQ(point_in_item(5, 2, item), 1);
    EXPECT_EQ(point_in_item(20, 10, item), 1);
    EXPECT_EQ(point_in_item(4, 5, item), 0);
    EXPECT_EQ(point_in_item(10, 11, item), 0);
}

TEST(MenuPlacement, StaysInsideTheView) {
    install_test_machine();
    view_x = 0;
    view_y = 0;
    int16_t left = 0, bottom = 0;
    place_menu(320, 240, 200, 100, left, bottom);  // centred on the anchor
    EXPECT_EQ(left, 220);
    EXPECT_EQ(bottom, 190);
    place_menu(630, 470, 200, 100, left, bottom);  // pushed back in at the right and top
    EXPECT_EQ(left, 440);
    EXPECT_EQ(bottom, 380);
    place_menu(600, 10, 700, 100, left, bottom);  // wider than the screen: the view's edge
    EXPECT_EQ(left, 0);
    EXPECT_EQ(bottom, 0);
}

// On a page larger than the screen, scrolled away from its origin, a menu
// is kept inside the view the screen shows, not inside the screen's size
// counted from the page's origin.
TEST(MenuPlacement, StaysInsideAScrolledView) {
    install_test_machine({"--page=2048x2048"});
    struct placement_case {
        int16_t view_x, view_y, anchor_x, anchor_y, w, h;
    };
    const placement_case cases[] = {
        {1000, 700, 1630, 1170, 200, 100},   // past the right and top edges
        {1408, 1568, 2040, 2040, 300, 244},  // the page's far corner
        {500, 300, 505, 305, 200, 100},      // past the left and bottom edges
        {500, 300, 820, 540, 200, 100},      // well inside: centred
    };
    for (const placement_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.view_x) + "," + std::to_string(c.view_y));
        view_x = c.view_x;
        view_y = c.view_y;
        int16_t left = 0, bottom = 0;
        place_menu(c.anchor_x, c.anchor_y, c.w, c.h, left, bottom);
        // Centred on the anchor, then pulled in: the view shows columns
        // view_x .. view_x + 639 and rows view_y .. view_y + 479.
        int want_left = std::clamp(c.anchor_x - c.w / 2, int{c.view_x}, c.view_x + 640 - c.w);
        int want_bottom = std::clamp(c.anchor_y - c.h / 2, int{c.view_y}, c.view_y + 480 - c.h);
        EXPECT_EQ(left, want_left);
        EXPECT_EQ(bottom, want_bottom);
    }
}

}  // namespace
