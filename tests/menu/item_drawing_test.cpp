// Drawing items: the palette grid's cells and markers, the look of an item
// that is on but disabled, bevels and the text field's selection.
#include "menu/item_drawing.h"

#include <gtest/gtest.h>

#include "menu/menu_runtime.h"
#include "menu/string_table.h"
#include "platform/chart/chart_display.h"
#include "tests/menu/menu_file_fixture.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"

namespace {

uint8_t pixel(int x, int y) {
    return chart_display().page.pixel(x, y);
}

menu_item grid_item() {
    menu_item item{};
    item.kind = kind_palette;
    item.x0 = 100;
    item.y0 = 100;
    item.x1 = 420;  // cells of 20 x 16 on 256 colours
    item.y1 = 356;
    item.fg_colour = 15;
    item.bg_colour = 0;
    item.light_colour = 8;
    item.shade_colour = 5;
    item.flags = item_enabled;
    return item;
}

TEST(PaletteGrid, EachCellShowsItsIndexTopLeftFirst) {
    install_test_machine();
    colour_1 = 200;  // markers away from the cells looked at
    colour_2 = 201;
    draw_item(0, 0, grid_item());
    struct cell {
        int column, row, index;  // row 0 at the item's y0 (the bottom)
    };
    for (const cell& c :
         {cell{0, 15, 0}, cell{5, 15, 5}, cell{0, 0, 240}, cell{15, 0, 255}, cell{3, 13, 35}}) {
        int x = 100 + c.column * 20 + 9, y = 100 + c.row * 16 + 7;
        EXPECT_EQ(pixel(x, y), c.index) << c.column << "," << c.row;
    }
    // Grid lines between cells in the item's background colour.
    EXPECT_EQ(pixel(100 + 19, 100 + 7), 0);
}

TEST(PaletteGrid, SixteenColoursMakeAFourByFourGrid) {
    install_test_machine({"--layout=planar4"});
    colour_1 = 0;  // both markers in the top left cell
    colour_2 = 0;
    draw_item(0, 0, grid_item());  // cells of 80 x 64
    EXPECT_EQ(pixel(100 + 1 * 80 + 40, 100 + 3 * 64 + 30), 1);
    EXPECT_EQ(pixel(100 + 2 * 80 + 40, 100 + 0 * 64 + 30), 14);
}

TEST(PaletteGrid, MarkersAreXorFramesAtTheColoursCells) {
    install_test_machine();
    colour_1 = 0;
    colour_2 = 255;
    draw_item(0, 0, grid_item());
    // colour_1's frame runs along the left edge of cell 0, one pixel outside
    // it, and its inner frame two pixels further in.
    int x = 100 - 1, y = 100 + 16 * 15 - 1;
    EXPECT_EQ(pixel(x + 2, y + 8), 15);  // inner frame: 0 xor 15
    EXPECT_EQ(pixel(x + 10, y + 8), 0);  // inside: untouched
    // colour_2's diagonal starts at the corner of cell 255: 255 xor 8.
    EXPECT_EQ(pixel(100 + 15 * 20, 100), 255 ^ 8);
    EXPECT_EQ(pixel(100 + 15 * 20 + 5, 100), 255);
}

TEST(ButtonLook, OnAndDisabledIsDottedInTheOnInk) {
    ASSERT_TRUE(
        load_menu_text("S 520 WWWW\nB 521 603 701 800 100 100 199 129 6 3 7 1 520 0 1 0\n").loaded);
    draw_item(0, 0, item_with_id(521));
    int ink = 0, plain = 0, odd = 0;
    for (int y = 100; y <= 129; ++y)
        for (int x = 100; x <= 199; ++x) {
            uint8_t p = pixel(x, y);
            if (p == 4) {
                ++ink;
                odd += (x + y) & 1;
            }
            plain += p == 6;
        }
    EXPECT_GT(ink, 20);   // fg_colour - 2, since the item is on
    EXPECT_EQ(plain, 0);  // never the plain ink
    EXPECT_EQ(odd, 0);    // the disabled mode's stipple
}

TEST(Bevel, RaisedIsLitAtTheTopAndLeft) {
    install_test_machine();
    draw_bevel(false, 100, 100, 200, 150, 7, 1);
    EXPECT_EQ(pixel(150, 150), 7);  // top edge, y grows upward
    EXPECT_EQ(pixel(100, 120), 7);  // left edge
    EXPECT_EQ(pixel(150, 100), 1);  // bottom edge
    EXPECT_EQ(pixel(200, 120), 1);  // right edge
    EXPECT_EQ(pixel(150, 151), 7);  // the second line, outside
    EXPECT_EQ(pixel(99, 151), 0);   // one pixel shorter at both ends
    draw_bevel(true, 100, 100, 200, 150, 7, 1);
    EXPECT_EQ(pixel(150, 150), 1);
    EXPECT_EQ(pixel(150, 100), 7);
}

TEST(TextFieldLook, SelectionIsAnXorBoxAndACaretIsOnePixelWide) {
    ASSERT_TRUE(load_menu_text("B 530 608 702 800 100 100 299 121 0 7 1 15 12 0 2 0\n").loaded);
    write_string(530, "ABCD");
    text_sel_start = 2;
    text_sel_end = 2;
    draw_item(0, 0, item_with_id(530));
    // The caret: x = x0 + 3 + 2 * 10 - 1, from y0 + 2 to y1 - 2, 7 xor 15.
    // Looked at above the letters.
    EXPECT_EQ(pixel(122, 117), 8);
    EXPECT_EQ(pixel(121, 117), 7);
    EXPECT_EQ(pixel(123, 117), 7);
    text_sel_start = 1;
    text_sel_end = 3;
    draw_item(0, 0, item_with_id(530));
    EXPECT_EQ(pixel(111, 117), 7);
    EXPECT_EQ(pixel(112, 117), 8);
    EXPECT_EQ(pixel(132, 117), 8);
    EXPECT_EQ(pixel(133, 117), 7);
}

}  // namespace
