// The status a presenter shows beside the screen: the items gathered from
// the program's state, the title and strip texts, and the strip's pixels.
#include "platform/status_line.h"

#include <gtest/gtest.h>

#include "core/input.h"
#include "core/palette.h"
#include "core/program_entry.h"
#include "core/undo.h"
#include "driver/display_driver.h"
#include "menu/menu_file.h"
#include "platform/dos/dos_drives.h"
#include "platform/status_strip.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"
#include "tools/label_font.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

namespace {

class StatusLine : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& machine = {}) {
        install_data_files(dir);
        dos_reset(dir.path().c_str());
        install_test_machine(machine);
        ASSERT_TRUE(init_display());
        ASSERT_TRUE(load_menu_file());
        undo_reset();
    }
    temporary_directory dir;
};

TEST_F(StatusLine, TitleNamesPictureToolColoursZoomAndPointer) {
    start();
    current_tool = 2012;
    colour_1 = 15;
    colour_2 = 0;
    palette[15] = rgb_entry{255, 255, 255};
    palette[0] = rgb_entry{0, 0, 0};
    zoom = 2;
    pointer_x = 312;
    pointer_y = 407;
    EXPECT_EQ(status_title(gather_status_items()),
              "DEFAULT.DPI - Line - 1: 15 (255,255,255) 2: 0 (0,0,0) - x2 - 312, 407 - Zarnik "
              "Paint");
}

// Each tool by the label of its button, hot key cut off; a tool that no
// button picks by its code.
TEST_F(StatusLine, ToolIsNamedAsItsButtonNamesIt) {
    start();
    const struct {
        int16_t tool;
        const char* name;
    } cases[] = {{2010, "Dots"},       {2011, "Strokes"}, {2015, "Solid box"}, {2020, "Pick"},
                 {2046, "Grad. line"}, {2000, "Fill"},    {2049, "Tool 2049"}};
    for (const auto& c : cases) {
        current_tool = c.tool;
        EXPECT_EQ(gather_status_items().tool, c.name) << c.tool;
    }
}

// The mark comes with a change of the picture or its colours, goes with a
// save (here the mark that a save leaves for the step's end), and comes
// back when undo takes the picture past the saved state.
TEST_F(StatusLine, MarkFollowsChangesSavesAndUndo) {
    start();
    auto marked = [] { return gather_status_items().unsaved; };
    EXPECT_FALSE(marked());
    undo_step_begin();
    drv_set_mode(write_replace);
    drv_set_colour(3);
    drv_plot(10, 10);
    undo_step_end();
    EXPECT_TRUE(marked());
    EXPECT_EQ(status_title(gather_status_items()).rfind("DEFAULT.DPI* - ", 0), 0u);
    undo_step_begin();
    undo_mark_saved();
    undo_step_end();
    EXPECT_FALSE(marked());
    undo_step_begin();
    palette[7] = rgb_entry{1, 2, 3};
    undo_step_end();
    EXPECT_TRUE(marked());
    ASSERT_TRUE(undo_step());
    EXPECT_FALSE(marked()) << "undone back to the saved picture";
    ASSERT_TRUE(undo_step());
    EXPECT_TRUE(marked()) << "undone past the saved picture";
    ASSERT_TRUE(redo_step());
    EXPECT_FALSE(marked());
}

// A figure's size while it is previewed: a box's width and height count
// both corners, a circle's radius is the truncated distance (3, 4) -> 5.
TEST_F(StatusLine, FigureSizeWhileItIsPreviewed) {
    start();
    EXPECT_FALSE(gather_status_items().figure);
    preview_code = 2013;
    preview_corners = rect{10, 20, 39, 0};
    status_items box = gather_status_items();
    EXPECT_NE(status_detail_text(box).find("  30 x 21"), std::string::npos)
        << status_detail_text(box);
    preview_code = 2014;
    preview_corners = rect{100, 100, 103, 96};
    status_items circle = gather_status_items();
    EXPECT_NE(status_detail_text(circle).find("  radius 5"), std::string::npos)
        << status_detail_text(circle);
}

// On a page larger than the screen the view is given in page columns and
// rows: at zoom 2 a 640 x 480 screen shows 320 x 240 of them, the top row
// tied to view_y + 479.
TEST_F(StatusLine, ViewInALargerPage) {
    start({"--screen=640x480", "--page=1024x768"});
    view_x = 160;
    view_y = 200;
    zoom = 2;
    std::string text = status_detail_text(gather_status_items());
    EXPECT_NE(text.find("view 160-479, 440-679 of 1024 x 768"), std::string::npos) << text;
    install_test_machine({"--screen=640x480"});
    ASSERT_TRUE(init_display());
    EXPECT_FALSE(gather_status_items().view_in_page);
}

// The strip: paper, the two swatches in their colours inside an ink frame,
// and glyph pixels where the label font's strokes lie.
TEST(StatusStrip, SwatchesAndGlyphsWhereTheLayoutPutsThem) {
    status_items s;
    s.ready = true;
    s.colour_1 = status_colour{15, 250, 10, 20};
    s.colour_2 = status_colour{0, 1, 2, 3};
    s.file_name = "-";
    const int width = 640;
    std::vector<uint32_t> strip = render_status_strip(s, width);
    ASSERT_EQ(strip.size(), size_t{width} * status_strip_height);
    auto at = [&](int x, int y) { return strip[static_cast<size_t>(y) * width + x]; };
    const int top = status_line_top[0];
    // Colour 1's swatch from the margin; colour 2's after "1: 15 (250,10,20)"
    // (17 characters) and the gap of three.
    const int second = 4 + 12 + 4 + (17 + 3) * 6;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            bool edge = y == 0 || y == 7 || x == 0 || x == 11;
            EXPECT_EQ(at(4 + x, top + y), edge ? status_strip_ink : 0xFFFA0A14u) << x << "," << y;
            EXPECT_EQ(at(second + x, top + y), edge ? status_strip_ink : 0xFF010203u)
                << x << "," << y;
        }
    // The second line starts with "-": the stroke M04 P44 is the row of grid
    // y 4, three rows under the glyph's top, five pixels long.
    const int line = status_line_top[1];
    for (int y = line; y < line + 8; ++y)
        for (int x = 4; x < 4 + 6; ++x)
            EXPECT_EQ(at(x, y), y == line + 3 && x < 9 ? status_strip_ink : status_strip_paper)
                << x << "," << y;
    // Nothing above the first line or below the second.
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(at(x, 0), status_strip_paper);
        EXPECT_EQ(at(x, status_strip_height - 1), status_strip_paper);
    }
}

// A text longer than the strip stops at its edge instead of running past it.
TEST(StatusStrip, LongTextStopsAtTheEdge) {
    status_items s;
    s.ready = true;
    s.file_name = std::string(200, 'W');
    std::vector<uint32_t> strip = render_status_strip(s, 100);
    EXPECT_EQ(strip.size(), size_t{100} * status_strip_height);
}

}  // namespace
