// Painting through the real program: tools, brushes and fill styles chosen
// from the installation's menu file, figures dragged on the page, and the
// page compared with pixels worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// Picture coordinates on a 640 by 480 page shown at zoom 1: screen row 479 - y.
std::string at(int x, int y) {
    std::ostringstream s;
    s << x << ' ' << 479 - y;
    return s.str();
}

// Menus open around the pointer: 200, 201 and 209 (430 by 300 in the menu
// file) from (320, 240) have their lower-left corner at (105, 90); 202
// (300 by 244) at (170, 118).
std::string menu_click(int left, int bottom, int mx, int my) {
    // The item's tracking takes its polls before the next step comes.
    return "click 1 " + at(left + mx, bottom + my) + "\nwait 3\n";
}
const std::string open_main_menu = "click 1 " + at(320, 240) + "\n";
// Esc closes every open menu; the next steps wait until it has. Esc stays
// the last key read until another comes, and the one-shot tools' rubber
// bands end at once while it does: a space (no hot key) follows it.
const std::string close_menus = "key Esc\nwait 5\nkey Space\nwait 3\n";
std::string choose_brush(int mx, int my) {
    // Item 130 switches to the brush menu 201; Esc closes it.
    return open_main_menu + menu_click(105, 90, 352, 234) + menu_click(105, 90, mx, my) +
           close_menus;
}
const std::string pixel_brush = choose_brush(28, 224);  // item 160
const std::string disc_brush = choose_brush(148, 182);  // item 169
std::string choose_fill_style(int my) {
    // Item 132 switches to the fill menu 202; items 240 to 242 are the styles.
    return open_main_menu + menu_click(105, 90, 352, 186) + menu_click(170, 118, 225, my) +
           close_menus;
}
const std::string solid_style = choose_fill_style(176);
const std::string gradient_style = choose_fill_style(150);
const std::string pattern_style = choose_fill_style(124);
std::string fill_menu_tool(int my) {
    return open_main_menu + menu_click(105, 90, 352, 186) + menu_click(170, 118, 74, my) +
           close_menus;
}
const std::string fill_tool = fill_menu_tool(176);            // item 234
const std::string linear_gradient_tool = fill_menu_tool(98);  // item 237

// Long drawings test the keyboard at every dab or pixel; the steps after
// them wait until they end, and these waits let the program settle.
const std::string after_figure = "wait 5000\n";
const std::string after_fill = "wait 100000\n";

// A figure: press at the anchor, drag to the end, release, place it there.
std::string figure(int x0, int y0, int x1, int y1) {
    return "drag 2 " + at(x0, y0) + " " + at(x1, y1) + "\nclick 2 " + at(x1, y1) + "\n" +
           after_figure;
}
// The shot with the cursor parked in the top right corner, out of the way.
const std::string page_shot = "wait 3\nmove 639 0\nwait 3\npage page.png\n";

class Painting : public ::testing::Test {
protected:
    void SetUp() override { install_data_files(dir); }
    // Runs the script after the title and reads the page back.
    void run(const std::string& script) {
        run_result r = run_zpaint(dir.path(), {}, "key Esc\n" + script + page_shot);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(read_png(dir.file("page.png"), page));
        ASSERT_EQ(page.width, 640);
        ASSERT_EQ(page.height, 480);
    }
    int pixel(int x, int y) const { return page.at(x, 479 - y); }
    // The painted pixels (not colour 0) of the picture away from the cursor.
    pixel_set painted() const {
        pixel_set s;
        for (int y = 0; y < 440; ++y)
            for (int x = 0; x < 600; ++x)
                if (pixel(x, y) != 0) s.insert({x, y});
        return s;
    }
    static pixel_set rectangle(int x0, int y0, int x1, int y1, bool filled) {
        pixel_set s;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (filled || x == x0 || x == x1 || y == y0 || y == y1) s.insert({x, y});
        return s;
    }
    temporary_directory dir;
    png_picture page;
};

TEST_F(Painting, ShortLineWithThePixelBrush) {
    run(pixel_brush + "key L\n" + figure(10, 10, 14, 12));
    // The 4-connected walk worked by hand.
    pixel_set expected = {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {13, 12}, {14, 12}};
    EXPECT_EQ(painted(), expected);
    EXPECT_EQ(pixel(12, 11), 15);
}

TEST_F(Painting, LongLineWithThePixelBrushFollowsBresenham) {
    run(pixel_brush + "key L\n" + figure(50, 300, 350, 180));
    pixel_set got = painted();
    // A 4-connected line: dx + dy + 1 pixels, both ends, each step one pixel
    // to the side or up, never further than a pixel from the ideal line.
    EXPECT_EQ(got.size(), 300u + 120u + 1u);
    EXPECT_TRUE(got.count({50, 300}));
    EXPECT_TRUE(got.count({350, 180}));
    for (auto [x, y] : got) {
        double distance = std::abs((x - 50) * -120.0 - (y - 300) * 300.0) / std::hypot(300, 120);
        EXPECT_LT(distance, 1.0) << x << "," << y;
        size_t neighbours = got.count({x + 1, y}) + got.count({x - 1, y}) + got.count({x, y + 1}) +
                            got.count({x, y - 1});
        EXPECT_GE(neighbours, 1u) << x << "," << y;
    }
}

TEST_F(Painting, LineWithTheDiscBrushIsAThickStroke) {
    run(disc_brush + "key L\n" + figure(100, 200, 300, 200));
    pixel_set got = painted();
    // brush_size 10: everything within the radius of the stroke's axis, nothing beyond.
    for (int x = 100; x <= 300; ++x) {
        EXPECT_TRUE(got.count({x, 200 + 9})) << x;
        EXPECT_TRUE(got.count({x, 200 - 9})) << x;
        EXPECT_FALSE(got.count({x, 200 + 12})) << x;
    }
    for (auto [x, y] : got) {
        double d = x < 100   ? std::hypot(x - 100, y - 200)
                   : x > 300 ? std::hypot(x - 300, y - 200)
                             : std::abs(y - 200);
        EXPECT_LT(d, 11.0) << x << "," << y;
    }
}

TEST_F(Painting, BoxOutline) {
    run(pixel_brush + "key B\n" + figure(300, 250, 120, 130));
    EXPECT_EQ(painted(), rectangle(120, 130, 300, 250, false));
}

TEST_F(Painting, CircleOfTheDraggedRadius) {
    // 30 across and 40 up: radius 50.
    run(pixel_brush + "key C\n" + figure(250, 200, 280, 240));
    pixel_set got = painted();
    for (auto [x, y] : got) {
        EXPECT_LT(std::abs(std::hypot(x - 250, y - 200) - 50.0), 1.0) << x << "," << y;
        // Symmetric in both axes.
        EXPECT_TRUE(got.count({500 - x, y}) && got.count({x, 400 - y})) << x << "," << y;
    }
    for (auto p : {std::pair{300, 200}, {200, 200}, {250, 250}, {250, 150}})
        EXPECT_TRUE(got.count(p));
    // Every column across the circle is crossed above and below the centre.
    for (int x = 201; x < 300; ++x) {
        bool above = false, below = false;
        for (int y = 200; y <= 251; ++y) above = above || got.count({x, y});
        for (int y = 149; y <= 200; ++y) below = below || got.count({x, y});
        EXPECT_TRUE(above && below) << x;
    }
}

TEST_F(Painting, FilledBoxInTheSolidStyle) {
    run(solid_style + "key R\n" + figure(40, 50, 200, 120));
    EXPECT_EQ(painted(), rectangle(40, 50, 200, 120, true));
}

TEST_F(Painting, FloodFillOfAClosedBox) {
    run(pixel_brush + "key B\n" + figure(100, 100, 220, 180) + solid_style + "key F\n" +
        "click 2 " + at(150, 150) + "\n" + after_fill);
    EXPECT_EQ(painted(), rectangle(100, 100, 220, 180, true));
}

TEST_F(Painting, GradientFillRisesThroughTheRange) {
    // The gradient runs from x = 100 to x = 355 along a row; the range is
    // colours 1 to 255 on a 256-colour display.
    run(pixel_brush + "key B\n" + figure(90, 100, 400, 160) + gradient_style +
        linear_gradient_tool + "drag 2 " + at(100, 300) + " " + at(355, 300) + "\n" + fill_tool +
        "click 2 " + at(150, 130) + "\n" + after_fill);
    for (int y = 101; y < 160; y += 7) {
        int last = 0;
        for (int x = 91; x < 400; ++x) {
            int k = std::clamp(1 + static_cast<int>(255.0 * (x - 100) / 255.0), 1, 255);
            ASSERT_EQ(pixel(x, y), k) << x << "," << y;
            ASSERT_GE(k, last);
            last = k;
        }
    }
    EXPECT_EQ(pixel(90, 130), 15);
    EXPECT_EQ(pixel(50, 130), 0);
}

TEST_F(Painting, PatternFillIsTiledFromThePictureOrigin) {
    run(pixel_brush + "key B\n" + figure(101, 99, 170, 150) + pattern_style + fill_tool +
        "click 2 " + at(120, 120) + "\n" + after_fill);
    for (int y = 100; y < 150; ++y) {
        for (int x = 102; x < 170; ++x) {
            // The start-up pattern: blocks of 4 by 4, colour 8 at the origin, else 15.
            int expected = ((x % 8) < 4) == ((y % 8) < 4) ? 8 : 15;
            ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(50, 50), 0);
}

TEST_F(Painting, EscapeAbandonsAFigure) {
    run(pixel_brush + "key L\nmove " + at(100, 100) + "\ndown 2\nmove " + at(200, 150) +
        "\nkey Esc\nup\n" + "key B\n" + "drag 2 " + at(300, 300) + " " + at(350, 350) + "\nmove " +
        at(400, 380) + "\nkey Esc\nmove " + at(420, 380) + "\n" +
        // The next box is drawn as usual.
        figure(20, 20, 60, 50));
    EXPECT_EQ(painted(), rectangle(20, 20, 60, 50, false));
}

struct brush_case {
    const char* name;
    int mx, my;  // the item's middle in the brush menu
    pixel_set (*shape)(int x, int y, int s);
    friend std::ostream& operator<<(std::ostream& out, const brush_case& c) {
        return out << c.name;
    }
};

pixel_set line_of(int x0, int y0, int dx, int dy, int n) {
    pixel_set p;
    for (int i = 0; i < n; ++i) p.insert({x0 + i * dx, y0 + i * dy});
    return p;
}
pixel_set joined(pixel_set a, const pixel_set& b) {
    a.insert(b.begin(), b.end());
    return a;
}

class Brushes : public Painting, public ::testing::WithParamInterface<brush_case> {};

// A click with the dots tool dabs the brush at rest (size 10 after start-up).
TEST_P(Brushes, DotWithEachBrushOfTheMenu) {
    const brush_case& c = GetParam();
    run(choose_brush(c.mx, c.my) + "key D\nclick 2 " + at(200, 200) + "\n" + after_figure);
    EXPECT_EQ(painted(), c.shape(200, 200, 10));
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Brushes,
    ::testing::Values(
        brush_case{"pixel", 28, 224,
                   [](int x, int y, int) {
                       return pixel_set{{x, y}};
                   }},
        brush_case{"none", 68, 224, [](int, int, int) { return pixel_set{}; }},
        brush_case{"star", 108, 224,
                   [](int x, int y, int s) {
                       return joined(joined(line_of(x - s, y, 1, 0, 2 * s + 1),
                                            line_of(x, y - s, 0, 1, 2 * s + 1)),
                                     joined(line_of(x - s, y - s, 1, 1, 2 * s + 1),
                                            line_of(x - s, y + s, 1, -1, 2 * s + 1)));
                   }},
        brush_case{"horizontal_bar", 148, 224,
                   [](int x, int y, int s) { return line_of(x - s, y, 1, 0, 2 * s + 1); }},
        brush_case{"vertical_bar", 188, 224,
                   [](int x, int y, int s) { return line_of(x, y - s, 0, 1, 2 * s + 1); }},
        brush_case{"cross", 228, 224,
                   [](int x, int y, int s) {
                       return joined(line_of(x - s, y, 1, 0, 2 * s + 1),
                                     line_of(x, y - s, 0, 1, 2 * s + 1));
                   }},
        brush_case{"rising", 28, 182,
                   [](int x, int y, int s) { return line_of(x - s, y - s, 1, 1, 2 * s + 1); }},
        brush_case{"falling", 68, 182,
                   [](int x, int y, int s) { return line_of(x - s, y + s, 1, -1, 2 * s + 1); }},
        brush_case{"square", 108, 182,
                   [](int x, int y, int s) {
                       pixel_set p;
                       for (int i = -s; i <= s; ++i)
                           p = joined(p, line_of(x - s, y + i, 1, 0, 2 * s + 1));
                       return p;
                   }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Painting, DotWithTheDiscBrushIsAFilledDisc) {
    run(disc_brush + "key D\nclick 2 " + at(200, 200) + "\n" + after_figure);
    pixel_set got = painted();
    for (auto [x, y] : got) EXPECT_LT(std::hypot(x - 200, y - 200), 11.0) << x << "," << y;
    for (int y = 185; y <= 215; ++y) {
        for (int x = 185; x <= 215; ++x) {
            if (std::hypot(x - 200, y - 200) <= 9.0) {
                EXPECT_TRUE(got.count({x, y})) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(got.count({210, 200}) && got.count({190, 200}) && got.count({200, 210}));
}

TEST_F(Painting, ACopiedRegionPaintsAsTheStamp) {
    // A 5 by 4 box outline, copied with K (saved as DEFAULT.DPI), then
    // dotted with the opaque and the see-through stamp brushes.
    run("key B\n" + figure(50, 50, 54, 53) + "key K\ndrag 2 " + at(50, 50) + " " + at(54, 53) +
        "\n" + after_figure + choose_brush(188, 182) + "key D\nclick 2 " + at(300, 300) + "\n" +
        after_figure + choose_brush(228, 182) + "key D\nclick 2 " + at(400, 300) + "\n" +
        after_figure);
    EXPECT_TRUE(std::filesystem::exists(dir.file("DEFAULT.DPI")));
    // Placed with the middle on the point: the lower-left corner at (x - 2, y - 2).
    // The stamp's colours are matched in the colour range (1 to 255): white
    // stays white, and black, which the range lacks, becomes another colour.
    for (int v = 0; v < 4; ++v) {
        for (int u = 0; u < 5; ++u) {
            bool edge = u == 0 || u == 4 || v == 0 || v == 3;
            uint32_t opaque = page.palette[page.at(298 + u, 479 - (298 + v))];
            if (edge) {
                EXPECT_EQ(opaque, 0xFFFFFFu & page.palette[page.at(50, 479 - 50)]) << u << "," << v;
            } else {
                EXPECT_NE(pixel(298 + u, 298 + v), 0) << u << "," << v;
            }
            // See-through: the pixels of colour 2 (index 0) are left out.
            EXPECT_EQ(pixel(398 + u, 298 + v) != 0, edge) << u << "," << v;
        }
    }
    EXPECT_EQ(pixel(297, 298), 0);
    EXPECT_EQ(pixel(303, 298), 0);
}

TEST_F(Painting, AKeyStopsAFill) {
    // The whole empty page is to be filled. A wait goes ahead only once the
    // program waits for input again, so a key after it finds the fill done;
    // a key straight after the click comes while the fill runs and stops it.
    const std::string click = solid_style + fill_tool + "click 2 " + at(300, 200) + "\n";
    run(click + "wait 1\nkey a\n");
    EXPECT_EQ(painted().size(), 600u * 440u);
    run(click + "key a\n");
    EXPECT_LT(painted().size(), 600u * 440u);
}

// What follows a click that starts a fill waits for the whole fill, however
// the script goes on: at once, after a wait, or at its end.
TEST_F(Painting, StepsAfterAFillClickSeeTheFinishedFill) {
    for (const char* after :
         {"page page.png\n", "wait 100\npage page.png\n", "shot shot.png\npage page.png\n"}) {
        SCOPED_TRACE(after);
        std::string script =
            "key Esc\n" + solid_style + fill_tool + "click 2 " + at(320, 240) + "\n" + after;
        run_result r = run_zpaint(dir.path(), {"--page=2048x2048"}, script);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(read_png(dir.file("page.png"), page));
        ASSERT_EQ(page.width, 2048);
        ASSERT_EQ(page.height, 2048);
        int unfilled = 0;
        for (int y = 0; y < 2048; ++y)
            for (int x = 0; x < 2048; ++x)
                // The cursor rests at picture (320, 240); leave it out.
                if (page.at(x, 2047 - y) != 15 &&
                    !(std::abs(x - 320) < 20 && std::abs(y - 240) < 20))
                    ++unfilled;
        EXPECT_EQ(unfilled, 0);
        std::filesystem::remove(dir.file("page.png"));
    }
    png_picture screen;
    ASSERT_TRUE(read_png(dir.file("shot.png"), screen));
    EXPECT_EQ(screen.at(5, 5), 15);
    EXPECT_EQ(screen.at(635, 475), 15);
}

// A picture straight after the click that places a figure shows it whole.
TEST_F(Painting, APictureAfterAFigureShowsItWhole) {
    std::string script = "key Esc\n" + disc_brush + "key L\ndrag 2 " + at(100, 200) + " " +
                         at(300, 200) + "\nclick 2 " + at(300, 200) + "\npage page.png\n";
    run_result r = run_zpaint(dir.path(), {}, script);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(read_png(dir.file("page.png"), page));
    pixel_set got = painted();
    // brush_size 10: the whole stroke, up to its far end.
    for (int x = 100; x <= 300; ++x) {
        EXPECT_TRUE(got.count({x, 200 + 9})) << x;
        EXPECT_TRUE(got.count({x, 200 - 9})) << x;
    }
}

// A click that starts a text makes the program watch only the keyboard: the
// steps after it still go ahead, and the script's end ends the program.
TEST_F(Painting, EveryScriptEndsWhileATextIsTyped) {
    for (const char* after : {"", "wait 5\n", "move 200 200\n", "move 200 200\nwait 3\nup\n",
                              "shot shot.png\n", "type Hi\nwait 5\nmove 10 10\n"}) {
        SCOPED_TRACE(after);
        run_result r =
            run_zpaint(dir.path(), {}, "key Esc\nkey T\nclick 2 " + at(100, 100) + "\n" + after);
        EXPECT_EQ(r.status, 0) << r.output;
    }
}

// On a page larger than the window the figure lands under the mouse, at the
// start and after the mouse rested against the window's right edge, which
// scrolls the view to the page's right edge (2048 - 640 = 1408).
TEST_F(Painting, OnALargePageFiguresLandUnderTheMouse) {
    std::string script = "key Esc\n" + pixel_brush + "key B\n" + figure(100, 100, 300, 200) +
                         "move 639 240\nwait 3000\n" + figure(100, 100, 300, 200) +
                         "move 320 240\nwait 3\npage page.png\n";
    run_result r = run_zpaint(dir.path(), {"--page=2048x2048"}, script);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(read_png(dir.file("page.png"), page));
    ASSERT_EQ(page.width, 2048);
    ASSERT_EQ(page.height, 2048);
    pixel_set expected = rectangle(100, 100, 300, 200, false);
    expected.merge(rectangle(1408 + 100, 100, 1408 + 300, 200, false));
    pixel_set got;
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x)
            // The cursor rests at picture (1728, 239); leave it out.
            if (page.at(x, 2047 - y) != 0 && !(std::abs(x - 1728) < 20 && std::abs(y - 239) < 20))
                got.insert({x, y});
    EXPECT_EQ(got, expected);
}

TEST_F(Painting, ACutThatCannotBeSavedLeavesTheRegion) {
    // The clip file cannot be written: a folder has its name.
    std::filesystem::create_directory(dir.file("DEFAULT.DPI"));
    run("key R\n" + figure(100, 100, 200, 180) + "move 639 0\nwait 3\npage before.png\n" +
        "key X\ndrag 2 " + at(120, 120) + " " + at(180, 160) + "\n" + after_figure +
        "move 639 0\nwait 3\nshot notice.png\nkey Esc\nwait 3\n");
    png_picture before, notice;
    ASSERT_TRUE(read_png(dir.file("before.png"), before));
    ASSERT_TRUE(read_png(dir.file("notice.png"), notice));
    int differ = 0, shown = 0;
    for (size_t i = 0; i < page.indexes.size(); ++i) {
        differ += page.indexes[i] != before.indexes[i];
        shown += notice.indexes[i] != before.indexes[i];
    }
    EXPECT_EQ(differ, 0);     // the box is whole again
    EXPECT_GT(shown, 10000);  // and the failure was told
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("DEFAULT.DPI")));
}

// Two-colour pictures of 640 x 480 (true: open, the colour a fill spreads
// over) whose fills spend most of their time on rows already read, where
// they draw little between their key tests.
using open_map = std::vector<bool>;
constexpr int map_width = 640, map_height = 480;

open_map noise_map() {
    open_map open(map_width * map_height);
    uint32_t state = 12345;
    for (size_t i = 0; i < open.size(); ++i) {
        state = state * 1103515245u + 12345u;
        open[i] = (state >> 16) % 100 < 65;  // above the threshold where regions span the page
    }
    return open;
}

// Cells at even positions, joined through the walls between them along a
// random spanning tree: corridors one pixel wide.
open_map maze_map() {
    open_map open(map_width * map_height);
    const int cw = map_width / 2, ch = map_height / 2;
    std::vector<bool> seen(cw * ch);
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    seen[0] = true;
    open[0] = true;
    uint32_t state = 99;
    while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        std::vector<std::pair<int, int>> next;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = cx + dx, ny = cy + dy;
            if (nx >= 0 && ny >= 0 && nx < cw && ny < ch && !seen[ny * cw + nx])
                next.push_back({nx, ny});
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        state = state * 1103515245u + 12345u;
        auto [nx, ny] = next[(state >> 16) % next.size()];
        seen[ny * cw + nx] = true;
        open[(cy + ny) * map_width + (cx + nx)] = true;  // the wall between
        open[2 * ny * map_width + 2 * nx] = true;
        stack.push_back({nx, ny});
    }
    return open;
}

// A square spiral corridor one pixel wide from (1, 1) inwards.
open_map spiral_map() {
    open_map open(map_width * map_height);
    auto set = [&](int x, int y) { open[y * map_width + x] = true; };
    int l = 1, b = 1, r = map_width - 2, t = map_height - 2;
    while (l <= r && b <= t) {
        for (int x = l; x <= r; ++x) set(x, b);
        for (int y = b; y <= t; ++y) set(r, y);
        for (int x = r; x >= l; --x) set(x, t);
        for (int y = t; y >= b + 2; --y) set(l, y);
        if (l + 1 <= r - 2 && b + 2 <= t - 2) set(l + 1, b + 2);
        l += 2, b += 2, r -= 2, t -= 2;
    }
    return open;
}

class FinishedAfterOneWait : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir);
        std::filesystem::create_directory(dir.file("PICS"));
    }
    // The map as an ILBM picture made by netpbm, loaded at start-up.
    void picture(const open_map& open, int width = map_width, int height = map_height) {
        {
            std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
            ppm << "P6\n" << width << " " << height << "\n255\n";
            for (int row = 0; row < height; ++row)
                for (int x = 0; x < width; ++x)
                    ppm << (open[(height - 1 - row) * width + x] ? std::string("\xC0\x40\x20")
                                                                 : std::string(3, '\0'));
        }
        const std::string make = "ppmtoilbm -fixplanes 8 '" + dir.file("in.ppm") + "' > '" +
                                 dir.file("PICS/IN.IFF") + "' 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        arguments = {"-R=C:\\PICS", "IN.IFFX"};
    }
    // Runs `setup`, pages the picture, runs `step` (which leaves the mouse at
    // picture (x, y)), and pages it after one wait and again after a very
    // long one: the step's work is finished by the first, and changed the
    // page. The cursor, drawn once the program waits, is left out.
    void expect_finished(const std::string& setup, const std::string& step, int x, int y) {
        run_result r = run_zpaint(dir.path(), arguments,
                                  "key Esc\n" + setup + "page before.png\n" + step +
                                      "wait 1\npage early.png\nwait 100000\npage late.png\n");
        ASSERT_EQ(r.status, 0) << r.output;
        png_picture before, early, late;
        ASSERT_TRUE(read_png(dir.file("before.png"), before));
        ASSERT_TRUE(read_png(dir.file("early.png"), early));
        ASSERT_TRUE(read_png(dir.file("late.png"), late));
        ASSERT_EQ(early.indexes.size(), late.indexes.size());
        size_t unfinished = 0, changed = 0;
        for (int row = 0; row < map_height; ++row)
            for (int column = 0; column < map_width; ++column) {
                if (std::abs(column - x) < 20 && std::abs(map_height - 1 - row - y) < 20) continue;
                unfinished += early.at(column, row) != late.at(column, row);
                changed += before.at(column, row) != late.at(column, row);
            }
        EXPECT_EQ(unfinished, 0u);
        EXPECT_GT(changed, 100u);
    }
    temporary_directory dir;
    std::vector<std::string> arguments;
};

TEST_F(FinishedAfterOneWait, FillsOfNoiseAMazeAndASpiral) {
    struct fill_case {
        const char* name;
        open_map (*map)();
    };
    for (const fill_case& c : {fill_case{"noise", noise_map}, fill_case{"maze", maze_map},
                               fill_case{"spiral", spiral_map}}) {
        SCOPED_TRACE(c.name);
        const open_map open = c.map();
        picture(open);
        // The seed: the open pixel nearest the picture's lower-left corner.
        int seed = 0;
        while (!open[seed]) ++seed;
        const int x = seed % map_width, y = seed / map_width;
        expect_finished(solid_style + fill_tool + "move " + at(x, y) + "\nwait 3\n",
                        "click 2 " + at(x, y) + "\n", x, y);
    }
}

// Text and a circle mostly off the picture: long stretches of their strokes
// draw nothing at all.
TEST_F(FinishedAfterOneWait, StrokesThatRunOffThePicture) {
    std::string word;
    for (int i = 0; i < 60; ++i) word += "key W\nwait 1\n";
    struct stroke_case {
        const char* name;
        std::string setup, step;
        int x, y;
    };
    const stroke_case cases[] = {
        {"text starting left of the picture",
         "key T\nclick 2 " + at(300, 200) + "\n" + word + "key Enter\nwait 2\nmove " +
             at(100, 200) + "\nwait 3\n",
         "click 2 " + at(100, 200) + "\n", 100, 200},
        {"circle about a corner",
         disc_brush + "key C\ndrag 2 " + at(2, 2) + " " + at(600, 450) + "\nwait 3\n",
         "click 2 " + at(600, 450) + "\n", 600, 450},
    };
    for (const stroke_case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_finished(c.setup, c.step, c.x, c.y);
    }
}

// On a page larger than the screen, stripes 8 pixels wide of two colours:
// a fill clicked in the scroll margin, where the view scrolls while the
// mouse rests, fills the one stripe under the click, as a click away from
// the edge does; a click that turned into a box across the scrolled
// distance would add both colours and fill the whole page.
TEST_F(FinishedAfterOneWait, AFillClickedInTheScrollMarginIsAClick) {
    const int side = 2048;
    open_map stripes(side * side);
    for (int i = 0; i < side * side; ++i) stripes[i] = (i % side) / 8 % 2 == 0;
    picture(stripes, side, side);
    arguments.push_back("--page=2048x2048");
    for (int screen_x : {320, 636}) {
        SCOPED_TRACE(screen_x);
        run_result r = run_zpaint(
            dir.path(), arguments,
            "key Esc\n" + solid_style + fill_tool + "move 320 240\nwait 3\npage before.png\nmove " +
                std::to_string(screen_x) + " 240\nclick 2 " + std::to_string(screen_x) +
                " 240\nwait 1000\nmove 320 240\nwait 1000\npage page.png\n");
        ASSERT_EQ(r.status, 0) << r.output;
        png_picture before, page;
        ASSERT_TRUE(read_png(dir.file("before.png"), before));
        ASSERT_TRUE(read_png(dir.file("page.png"), page));
        ASSERT_EQ(page.width, side);
        // Each pixel against the picture before the click; the rows of the
        // cursor, at picture row 239 (the view never scrolls up or down), aside.
        int changed = 0, left = side, right = -1;
        for (int row = 0; row < side; ++row) {
            if (std::abs(side - 1 - row - 239) < 20) continue;
            for (int x = 0; x < side; ++x)
                if (page.at(x, row) != before.at(x, row)) {
                    ++changed;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        }
        EXPECT_EQ(right - left, 7);
        EXPECT_EQ(changed, 8 * (side - 39));
    }
}

}  // namespace
