// The installation's menus, help page, boxes and title through the real
// program on every display layout, from 2 to 256 colours: every label shows
// in a colour of its own against the fill of its item, and the title
// picture in the nearest colours the display has, so both can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/menu_geometry.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int screen_w = 640, screen_h = 480;
constexpr int anchor_x = 320, anchor_y = 240;

struct shown_label {
    const char* shot;
    int16_t menu, item;
    const char* what;
};

// Labels drawn in the item's ink over its fill: the Tools menu's title bar,
// a button, the button in force (its ink two below the others'), the help
// page's title bar, a line of its text and its button, and the quit
// question's text and answer.
const shown_label labels[] = {
    {"tools.png", 200, 101, "the Tools title bar"},
    {"tools.png", 200, 112, "the Line button"},
    {"tools.png", 200, 110, "the Dots button, in force"},
    {"help.png", 220, 411, "the help page's title"},
    {"help.png", 220, 412, "the help page's first line"},
    {"help.png", 220, 424, "the help page's OK"},
    {"quit.png", 226, 401, "the quit question"},
    {"quit.png", 226, 404, "the quit question's yes"},
};

class Layouts : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        install_data_files(dir);
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_hp.dat",
                                   dir.file("PAINT_HP.DAT"));
        // The menu tables of this process give the items' places.
        load_menus_in_process(dir);
    }
    void TearDown() override { release_save_buffers(); }
    item_place where(int16_t menu, int16_t item) const {
        return place_of_item(menu, item, anchor_x, anchor_y, screen_w, screen_h);
    }
    std::string click_on(int16_t menu, int16_t item) const {
        item_place p = where(menu, item);
        return "click 1 " + std::to_string((p.x0 + p.x1) / 2) + " " +
               std::to_string(screen_h - 1 - (p.y0 + p.y1) / 2) + "\nwait 2\n";
    }
    temporary_directory dir;
};

const std::string park = "move 630 5\nwait 2\n";

TEST_P(Layouts, EveryLabelShowsApartFromItsFill) {
    const std::string script = "key Esc\nwait 3\nclick 1 320 240\nwait 2\n" + park +
                               "shot tools.png\nhold Alt\n" + click_on(200, 112) + "release Alt\n" +
                               park + "shot help.png\nkey Esc\nwait 2\n" +
                               "move 320 240\nkey Q\nwait 2\n" + park + "shot quit.png\nkey n\n";
    run_result r = run_zpaint(dir.path(), {std::string("--layout=") + GetParam()}, script);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const shown_label& l : labels) {
        SCOPED_TRACE(std::string(l.what) + " in " + l.shot);
        png_picture p;
        ASSERT_TRUE(read_png(dir.file(l.shot), p));
        // Inside the bevel: the fill is the commonest colour, the label
        // every pixel of another.
        item_place at = where(l.menu, l.item);
        std::map<uint32_t, int> counts;
        int pixels = 0;
        for (int y = at.y0 + 2; y <= at.y1 - 2; ++y)
            for (int x = at.x0 + 2; x <= at.x1 - 2; ++x, ++pixels)
                ++counts[p.palette[p.at(x, screen_h - 1 - y)]];
        int fill = 0;
        for (const auto& [rgb, n] : counts) fill = std::max(fill, n);
        EXPECT_GE(pixels - fill, 30) << "label pixels of " << pixels;
    }
}

int32_t distance(uint32_t a, uint32_t b) {
    const int32_t r = static_cast<int32_t>(a >> 16 & 255) - static_cast<int32_t>(b >> 16 & 255);
    const int32_t g = static_cast<int32_t>(a >> 8 & 255) - static_cast<int32_t>(b >> 8 & 255);
    const int32_t bl = static_cast<int32_t>(a & 255) - static_cast<int32_t>(b & 255);
    return r * r + g * g + bl * bl;
}

// The title picture as drawn (docs/title_640.png, the page its drawing run
// saved): on every display each of its pixels shows in the colour, of those
// the display has, nearest to the drawn one; so the name stays apart from
// the sky, and the hills from the sky behind them.
TEST_P(Layouts, TheTitleShowsEveryColourAsTheNearestTheDisplayHas) {
    std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/PAINT.DPI",
                               dir.file("PAINT.DPI"));
    png_picture drawn, title;
    ASSERT_TRUE(read_png(std::string(ZP_SOURCE_DIR) + "/docs/title_640.png", drawn));
    run_result r = run_zpaint(dir.path(), {std::string("--layout=") + GetParam()},
                              "wait 100\nshot title.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(read_png(dir.file("title.png"), title));
    ASSERT_EQ(title.width, drawn.width);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The drawing run's cursor, parked in its corner, and this run's.
            if ((x >= 600 && y >= 420) || (x < 40 && y >= 440)) continue;
            const uint32_t wanted = drawn.palette[drawn.at(x, y)];
            int32_t nearest = distance(title.palette[0], wanted);
            for (uint32_t shown : title.palette)
                nearest = std::min(nearest, distance(shown, wanted));
            wrong += distance(title.palette[title.at(x, y)], wanted) != nearest;
        }
    EXPECT_EQ(wrong, 0);
    // The near hill at (20, 400) against the sky above it at (20, 250),
    // the name's white against the top of the sky.
    EXPECT_NE(title.palette[title.at(20, 400)], title.palette[title.at(20, 250)]);
    int name = 0;
    for (int y = 80; y < 160; ++y)
        for (int x = 0; x < 640; ++x)
            name += drawn.palette[drawn.at(x, y)] == 0xFFFFFFu &&
                    title.palette[title.at(x, y)] != title.palette[title.at(20, 20)];
    EXPECT_GT(name, 1000);
}

INSTANTIATE_TEST_SUITE_P(AllTen, Layouts,
                         ::testing::Values("packed8", "packed4", "planar1", "planar2", "planar3",
                                           "planar4", "planar5", "planar6", "planar7", "planar8"));

}  // namespace
