// The installation's menus through the real program: opening and closing,
// switching, going back, nested menus, option groups, sliders, palette
// picks, a text field, the quit question and the zoom around a menu; and
// what must never happen: a question taken as yes, colours lost, menu
// pixels left on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/menu_geometry.h"
#include "tests/support/test_machine.h"

namespace {

struct point {
    int x, y;  // screen pixels, top row 0
};

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir);
        // The same tables in this process tell where the items show up.
        load_menus_in_process(dir);
    }
    run_result run(const std::string& script) {
        run_result r = run_zpaint(dir.path(), {}, "key Esc\n" + script);
        EXPECT_EQ(r.status, 0) << r.output;
        return r;
    }
    png_picture shot(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir.file(name)); }
    // The installation's file with lines starting with `drop` left out and
    // `append` added, for the program and for the tables here.
    void use_menu_file(const std::string& drop, const std::string& append) {
        std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat", std::ios::binary);
        std::string line, text;
        while (std::getline(in, line))
            if (line.rfind(drop, 0) != 0) text += line + "\n";
        dir.write("PAINT_MN.DAT", text + append);
        testing::internal::CaptureStdout();
        load_menu_file();
        testing::internal::GetCapturedStdout();
    }

    // The centre of an item of a menu opened with the pointer at `anchor`.
    point at(int16_t menu_id, int16_t item_id, point anchor = {320, 240}) {
        item_place p = place_of_item(menu_id, item_id, anchor.x, anchor.y, 640, 480);
        return {(p.x0 + p.x1) / 2, 479 - (p.y0 + p.y1) / 2};
    }
    // The centre of the cell of palette index `index` in the Colours menu
    // opened at the centre: index row * 16 + column, from the top left cell.
    point colours_cell(int index) {
        const menu_item& grid_item = menu_items[find_item(202)];
        point grid = at(209, 202);
        int left = grid.x - (grid_item.x1 - grid_item.x0) / 2;
        int top = grid.y - (grid_item.y1 - grid_item.y0) / 2;
        int cw = (grid_item.x1 - grid_item.x0) >> 4, ch = (grid_item.y1 - grid_item.y0) >> 4;
        return {left + (index % 16) * cw + cw / 2, top + (index / 16) * ch + ch / 2 + 2};
    }
    std::string click(int button, point p) {
        return "click " + std::to_string(button) + " " + std::to_string(p.x) + " " +
               std::to_string(p.y) + "\nwait 2\n";
    }
    // Pixels of palette index `index` in the item's rectangle, as a shot shows it.
    int count(const png_picture& p, int16_t menu_id, int16_t item_id, int index,
              point anchor = {320, 240}) {
        const menu_item& item = menu_items[find_item(item_id)];
        point c = at(menu_id, item_id, anchor);
        int hw = (item.x1 - item.x0) / 2, hh = (item.y1 - item.y0) / 2;
        int n = 0;
        for (int y = c.y - hh; y <= c.y + hh; ++y)
            for (int x = c.x - hw; x <= c.x + hw; ++x) n += p.at(x, y) == index;
        return n;
    }
    temporary_directory dir;
};

// Whether two pictures agree away from the cursor at `pointer`, whose XOR
// colour follows the colours under it and so may differ between pictures.
bool same_away_from(const png_picture& a, const png_picture& b, point pointer, int reach = 30) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (std::abs(x - pointer.x) <= reach && std::abs(y - pointer.y) <= reach) continue;
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    return true;
}

constexpr point parked = {630, 5};

// Keys with a poll between them: the program keeps one key at a time, and a
// script types faster than any hand.
std::string slowly(const std::string& text) {
    std::string steps;
    for (char c : text) steps += std::string("key ") + c + "\nwait 1\n";
    return steps;
}

// Something on the picture, and the pointer parked where no menu goes.
const char* paint_and_park = "drag 2 20 20 600 460 60\nmove 630 5\nwait 2\npage before.png\n";
const char* park_and_page = "move 630 5\nwait 2\npage after.png\n";

constexpr int on_ink = 2;    // the ink of items that are on
constexpr int title_bg = 8;  // title bars

TEST_F(Menus, EscRestoresThePictureByteForByte) {
    run(std::string(paint_and_park) + "click 1 320 240\nwait 2\nshot menu.png\nkey Esc\n" +
        park_and_page);
    png_picture before = shot("before.png"), after = shot("after.png");
    EXPECT_TRUE(same_away_from(before, after, parked));
    EXPECT_GT(count(shot("menu.png"), 200, 101, title_bg), 1000);
    int painted = 0;
    for (uint8_t v : before.indexes) painted += v != 0;
    EXPECT_GT(painted, 100);
}

TEST_F(Menus, EndLeavesTheMenusImage) {
    run(std::string(paint_and_park) + "click 1 320 240\nkey End\n" + park_and_page);
    EXPECT_GT(count(shot("after.png"), 200, 101, title_bg), 1000);
}

TEST_F(Menus, AltShiftClickOnTheTitleKeepsTheImageOnce) {
    run(click(1, {320, 240}) + "hold Alt\nhold Shift\n" + click(1, at(200, 101)) +
        "release Shift\nrelease Alt\nkey Esc\nmove 630 5\nwait 2\nshot kept.png\n" +
        click(1, {320, 240}) + "key Esc\n" + park_and_page);
    EXPECT_GT(count(shot("kept.png"), 200, 101, title_bg), 1000);
    // Only once: the next menu is taken away again, down to the kept image.
    EXPECT_TRUE(same_away_from(shot("kept.png"), shot("after.png"), parked));
}

TEST_F(Menus, SwitchingShowsTheNextMenuAndAClickOutsideGoesBack) {
    point brushes = at(200, 130);
    run("move 320 240\nkey F1\nmove 630 5\nwait 2\nshot tools.png\nkey Esc\n"
        "move 320 240\nkey F2\nmove 630 5\nwait 2\nshot direct.png\nkey Esc\n" +
        click(1, {320, 240}) + click(1, brushes) + "move 630 5\nwait 2\nshot switched.png\n" +
        click(1, {630, 5}) + "shot back.png\n" + click(1, {630, 5}) + park_and_page);
    png_picture direct = shot("direct.png"), switched = shot("switched.png");
    EXPECT_TRUE(same_away_from(direct, switched, parked));
    // Going back shows the tools again.
    EXPECT_TRUE(same_away_from(shot("back.png"), shot("tools.png"), parked));
    // The second click outside closes everything.
    EXPECT_EQ(count(shot("after.png"), 200, 101, title_bg), 0);
}

TEST_F(Menus, NestedMenuReturnsToTheMenuThatOpenedIt) {
    // The installation switches to the quick colours; nested, Esc comes back.
    use_menu_file("B 137 ", "B 137 611 701 803 284 56 348 76 4 6 7 1 0 208 2 0\n");
    point swatch = at(200, 137);
    run(click(1, {320, 240}) + "move 630 5\nwait 2\nshot tools.png\n" + click(1, swatch) +
        "move 630 5\nwait 2\nshot nested.png\nkey Esc\nmove 630 5\nwait 2\nshot back.png\n"
        "key Esc\n" +
        park_and_page);
    EXPECT_GT(count(shot("nested.png"), 208, 191, title_bg, swatch), 500);
    EXPECT_TRUE(same_away_from(shot("back.png"), shot("tools.png"), parked));
    EXPECT_EQ(count(shot("after.png"), 200, 101, title_bg), 0);
}

TEST_F(Menus, TheQuickColoursGoBackToTheToolsMenuWithAClickOutside) {
    point swatch = at(200, 137);
    run(click(1, {320, 240}) + "move 630 5\nwait 2\nshot tools.png\n" + click(1, swatch) +
        "move 630 5\nwait 2\nshot colours.png\n" + click(1, {630, 5}) +
        "move 630 5\nwait 2\nshot back.png\nkey Esc\n" + park_and_page);
    EXPECT_GT(count(shot("colours.png"), 208, 191, title_bg), 500);
    EXPECT_TRUE(same_away_from(shot("back.png"), shot("tools.png"), parked));
    EXPECT_EQ(count(shot("after.png"), 200, 101, title_bg), 0);
}

TEST_F(Menus, StickyToolButtonLightsItsCopiesInEveryMenu) {
    // Fill (F) in the tools menu, then the fill menu by its hot key.
    run(click(1, {320, 240}) + click(1, at(200, 117)) +
        "move 630 5\nwait 2\nshot tools.png\n"
        "key F4\nmove 630 5\nwait 2\nshot fill.png\nkey Esc\n");
    png_picture tools = shot("tools.png"), fill = shot("fill.png");
    EXPECT_GT(count(tools, 200, 117, on_ink), 20);  // Fill is on, and the menu stayed open
    EXPECT_EQ(count(tools, 200, 110, on_ink), 0);   // Dots went off
    EXPECT_GT(count(fill, 202, 234, on_ink), 20);   // the copy in the fill menu
    EXPECT_EQ(count(fill, 202, 235, on_ink), 0);    // Solid box, of the same group
}

TEST_F(Menus, ExclusiveFillStylesSwitchEachOtherOff) {
    run("move 320 240\nkey F4\nmove 630 5\nwait 2\nshot first.png\n" + click(1, at(202, 241)) +
        "move 630 5\nwait 2\nshot second.png\nkey Esc\n");
    png_picture first = shot("first.png"), second = shot("second.png");
    EXPECT_GT(count(first, 202, 240, on_ink), 20);  // solid, on from the file
    EXPECT_EQ(count(first, 202, 241, on_ink), 0);
    EXPECT_EQ(count(second, 202, 240, on_ink), 0);
    EXPECT_GT(count(second, 202, 241, on_ink), 20);
}

TEST_F(Menus, RedSliderAtItsEndGivesColour1FullRed) {
    // Colour 1 becomes index 0 (the top left cell), then its red goes up.
    const menu_item& palette_item = menu_items[find_item(202)];
    point grid = at(209, 202);
    point cell0 = {grid.x - (palette_item.x1 - palette_item.x0) / 2 + 5,
                   grid.y - (palette_item.y1 - palette_item.y0) / 2 + 5};
    point knob = at(209, 208);
    const menu_item& red = menu_items[find_item(208)];
    int knob_left = knob.x - (red.x1 - red.x0) / 2 + 10;
    run(click(3, {320, 240}) + click(2, cell0) + "drag 1 " + std::to_string(knob_left) + " " +
        std::to_string(knob.y) + " " + std::to_string(knob_left + 200) + " " +
        std::to_string(knob.y) +
        " 20\nmove 630 5\nwait 2\nshot menu.png\nkey Esc\n"
        "move 630 5\nwait 2\nshot after.png\n");
    EXPECT_EQ(shot("menu.png").palette[0], 0xFF0000u);
    EXPECT_EQ(shot("after.png").palette[0], 0xFF0000u);  // the picture keeps the colour
}

TEST_F(Menus, ButtonsTwoAndFourPickColoursOneAndTwo) {
    const menu_item& palette_item = menu_items[find_item(202)];
    point grid = at(209, 202);
    int left = grid.x - (palette_item.x1 - palette_item.x0) / 2;
    int top = grid.y - (palette_item.y1 - palette_item.y0) / 2;
    int cw = (palette_item.x1 - palette_item.x0) >> 4,
        ch = (palette_item.y1 - palette_item.y0) >> 4;
    // Row 2 from the top, columns 3 and 5: indexes 35 and 37.
    point first = {left + 3 * cw + cw / 2, top + 2 * ch + ch / 2 + 2};
    point second = {left + 5 * cw + cw / 2, top + 2 * ch + ch / 2 + 2};
    run(click(3, {320, 240}) + click(2, first) + click(4, second) + "key Esc\n" +
        click(1, {320, 240}) + "move 630 5\nwait 2\nshot tools.png\nkey Esc\n");
    png_picture tools = shot("tools.png");
    EXPECT_GT(count(tools, 200, 137, 35), 200);  // the colour 1 swatch
    EXPECT_GT(count(tools, 200, 138, 37), 200);  // the colour 2 swatch
}

TEST_F(Menus, TypingReplacesTheSelectionOfTheNameField) {
    // The save menu selects the whole name; a drag selects DEFAULT alone.
    point field = at(211, 604);
    const menu_item& f = menu_items[find_item(604)];
    int x0 = field.x - (f.x1 - f.x0) / 2;
    run("move 320 240\nkey F9\ndrag 1 " + std::to_string(x0 + 1) + " " + std::to_string(field.y) +
        " " + std::to_string(x0 + 3 + 7 * 10) + " " + std::to_string(field.y) + " 7\nwait 2\n" +
        slowly("CAT") + click(1, at(211, 699)) + "wait 5\n");
    EXPECT_TRUE(exists("CAT.DPI"));
    EXPECT_FALSE(exists("DEFAULT.DPI"));
}

TEST_F(Menus, QuitQuestionDeclinedGoesOn) {
    run("move 320 240\nwait 2\nkey Q\nwait 2\nmove 630 5\nwait 2\nshot question.png\nkey "
        "n\nwait 2\nshot after.png\n");
    // The question's No button was up, and is gone once declined.
    EXPECT_GT(count(shot("question.png"), 226, 405, 6), 500);
    ASSERT_TRUE(exists("after.png"));
    EXPECT_EQ(count(shot("after.png"), 226, 405, 6), 0);
}

TEST_F(Menus, EscOnTheQuitQuestionDeclinesIt) {
    // Also after an earlier Esc has closed a menu: only this one counts.
    run("key F1\nwait 2\nkey Esc\nwait 2\nmove 320 240\nwait 2\nkey Q\nwait 2\nmove 630 "
        "5\nwait 2\nshot question.png\nkey Esc\nwait 2\nshot after.png\n");
    EXPECT_GT(count(shot("question.png"), 226, 405, 6), 500);
    ASSERT_TRUE(exists("after.png"));
    EXPECT_EQ(count(shot("after.png"), 226, 405, 6), 0);
}

TEST_F(Menus, YesAfterAnEarlierEscStillQuits) {
    run("key F1\nwait 2\nkey Esc\nwait 2\n" + click(1, {320, 240}) + click(1, at(200, 139)) +
        "key y\nwait 2\nshot after.png\n");
    EXPECT_FALSE(exists("after.png"));
}

TEST_F(Menus, QuitQuestionAcceptedEndsTheProgram) {
    run(click(1, {320, 240}) + click(1, at(200, 139)) + "key y\nwait 2\nshot after.png\n");
    EXPECT_FALSE(exists("after.png"));
}

struct answer_case {
    const char* name;
    const char* key;
    bool quits;
};

void PrintTo(const answer_case& c, std::ostream* os) {
    *os << c.name;
}

class QuitAnswers : public Menus, public ::testing::WithParamInterface<answer_case> {};

TEST_P(QuitAnswers, EitherCaseAndEnterAnswer) {
    run(std::string("move 320 240\nwait 2\nkey Q\nwait 2\nkey ") + GetParam().key +
        "\nmove 630 5\nwait 2\nshot after.png\n");
    EXPECT_EQ(exists("after.png"), !GetParam().quits);
    // Declined, the box is gone.
    if (!GetParam().quits) {
        EXPECT_EQ(count(shot("after.png"), 226, 405, 6), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QuitAnswers,
    ::testing::Values(answer_case{"lower_y", "y", true}, answer_case{"upper_y", "Y", true},
                      answer_case{"enter", "Enter", true}, answer_case{"lower_n", "n", false},
                      answer_case{"upper_n", "N", false}, answer_case{"esc", "Esc", false}),
    [](const ::testing::TestParamInfo<answer_case>& p) { return std::string(p.param.name); });

TEST_F(Menus, EnterClosesTheNoticeBox) {
    point ok = at(210, 321);
    run("move 320 240\nkey F8\n" + slowly("NOPE") + click(1, ok) +
        "move 630 5\nwait 2\nshot notice.png\nkey Enter\nmove 630 5\nwait 2\nshot after.png\n");
    EXPECT_GT(count(shot("notice.png"), 221, 403, 6, ok), 500);  // the OK button
    EXPECT_EQ(count(shot("after.png"), 221, 403, 6, ok), 0);
}

TEST_F(Menus, BoxButtonsNameTheKeysThatAnswerAndFit) {
    // Item, the keys its label must name.
    const std::pair<int16_t, std::vector<std::string>> buttons[] = {
        {403, {"Enter"}}, {404, {"Y", "Enter"}}, {405, {"N", "Esc"}}};
    for (const auto& [id, keys] : buttons) {
        const menu_item& item = menu_items[find_item(id)];
        std::string label = lookup_string(item.value);
        for (const std::string& key : keys)
            EXPECT_NE(label.find(key), std::string::npos) << id << ": " << label;
        EXPECT_LE(static_cast<int>(label.size()) * menu_char_width, item.x1 - item.x0 - 4)
            << id << ": " << label;
    }
}

TEST_F(Menus, FailedLoadShowsTheNoticeBox) {
    point ok = at(210, 321);
    run("move 320 240\nkey F8\n" + slowly("NOPE") + click(1, ok) +
        "move 630 5\nwait 2\nshot notice.png\nkey Esc\nmove 630 5\nwait 2\nshot after.png\n");
    EXPECT_GT(count(shot("notice.png"), 221, 403, 6, ok), 500);  // the OK button
    EXPECT_EQ(count(shot("after.png"), 221, 403, 6, ok), 0);
}

TEST_F(Menus, AltClickShowsTheHelpMenu) {
    run(click(1, {320, 240}) + "hold Alt\n" + click(1, at(200, 112)) +
        "release Alt\nmove 630 5\nwait 2\nshot help.png\nkey Esc\n");
    EXPECT_GT(count(shot("help.png"), 220, 424, 6), 500);  // its OK button
}

// The shortest horizontal run of colour 15 (the paint): the zoom factor.
int shortest_run(const png_picture& p) {
    int shortest = 1 << 20;
    for (int y = 0; y < p.height; ++y) {
        int run_length = 0;
        for (int x = 0; x <= p.width; ++x) {
            if (x < p.width && p.at(x, y) == 15) {
                ++run_length;
            } else if (run_length > 0) {
                shortest = std::min(shortest, run_length);
                run_length = 0;
            }
        }
    }
    return shortest;
}

TEST_F(Menus, ZoomComesBackAfterAMenu) {
    run(std::string("drag 2 300 200 340 280 40\nmove 320 240\nkey Tab\nkey Tab\nmove 320 240\n"
                    "wait 2\nshot zoomed.png\n") +
        click(1, {320, 240}) + "shot menu.png\nkey Esc\nwait 2\nshot back.png\n");
    EXPECT_EQ(shortest_run(shot("zoomed.png")), 4);
    // The menu is shown at zoom 1: its title bar is 422 pixels long.
    png_picture menu = shot("menu.png");
    int longest = 0;
    for (int y = 0; y < menu.height; ++y) {
        int run_length = 0;
        for (int x = 0; x < menu.width; ++x) {
            run_length = menu.at(x, y) == title_bg ? run_length + 1 : 0;
            longest = std::max(longest, run_length);
        }
    }
    EXPECT_EQ(longest, 422);
    EXPECT_EQ(shortest_run(shot("back.png")), 4);
}

TEST_F(Menus, CyclingRotatesTheDisplayedColoursOnly) {
    // Colours menu (button 3), "Cycle colours", Esc; then polls on the picture.
    run(std::string(paint_and_park) + "move 630 5\nwait 2\nshot still.png\n" +
        click(3, {320, 240}) + click(1, at(209, 814)) + "key Esc\nmove 630 5\nwait 100\n" +
        "shot cycled.png\n");
    png_picture still = shot("still.png"), cycled = shot("cycled.png");
    EXPECT_TRUE(same_away_from(still, cycled, parked));  // the pixels stay
    ASSERT_GE(still.palette.size(), 256u);
    ASSERT_GE(cycled.palette.size(), 256u);
    // The range 1..255 is shown rotated by some whole number of places.
    int rotation = -1;
    for (int k = 1; k < 255 && rotation < 0; ++k) {
        bool fits = true;
        for (int i = 0; i < 255 && fits; ++i)
            fits = cycled.palette[1 + (i + k) % 255] == still.palette[1 + i];
        if (fits) rotation = k;
    }
    EXPECT_GT(rotation, 0);
    EXPECT_EQ(cycled.palette[0], still.palette[0]);
}

TEST_F(Menus, CyclingLeavesTheMenusColoursAlone) {
    // Cycling over 1..255 on, then the tools menu stays up for many steps.
    run(click(3, {320, 240}) + click(1, at(209, 814)) + "key Esc\nmove 630 5\nwait 2\n" +
        "shot still.png\n" + click(1, {320, 240}) + "move 630 5\nwait 100\nshot menu.png\n" +
        "key Esc\nmove 630 5\nwait 100\nshot after.png\n");
    png_picture still = shot("still.png"), menu = shot("menu.png"), after = shot("after.png");
    ASSERT_GE(menu.palette.size(), 256u);
    for (int i = 0; i <= interface_top; ++i) {
        const rgb_entry& c = interface_colours[i];
        EXPECT_EQ(menu.palette[i], static_cast<uint32_t>(c.red << 16 | c.green << 8 | c.blue))
            << "entry " << i;
    }
    // The picture's other colours went on turning, and the whole range
    // turns again once the menu has gone.
    auto rotation = [&](const png_picture& p, int from) {
        for (int k = 1; k < 255; ++k) {
            bool fits = true;
            for (int i = 0; i < 255 && fits; ++i) {
                int place = 1 + (i + k) % 255;
                if (place >= from) fits = p.palette[place] == still.palette[1 + i];
            }
            if (fits) return k;
        }
        return -1;
    };
    int in_menu = rotation(menu, interface_top + 1);
    EXPECT_GT(in_menu, 0);
    EXPECT_GT(rotation(after, 1), in_menu);
}

TEST_F(Menus, StampButtonsShowTheWholeStampAtEveryOpening) {
    // A 20 by 14 solid box copied with K becomes the stamp; with brush size
    // 10 a stroke paints one stamp dab in (20 + 14) / 10 = 3.
    std::string script =
        "key R\ndrag 2 100 300 119 313\nclick 2 119 313\nwait 5000\n"
        "key K\ndrag 2 100 300 119 313\nwait 5000\n";
    for (int i = 0; i < 3; ++i)
        script += "move 320 240\nkey F6\nmove 630 5\nwait 2\nshot s" + std::to_string(i) +
                  ".png\nkey Esc\nwait 2\n";
    run(script);
    ASSERT_TRUE(exists("DEFAULT.DPI"));
    for (int i = 0; i < 3; ++i) {
        png_picture p = shot("s" + std::to_string(i) + ".png");
        for (int16_t id : {int16_t{262}, int16_t{263}}) {
            // Inside the bevel a bare button is its background, colour 6.
            const menu_item& item = menu_items[find_item(id)];
            point c = at(204, id);
            int hw = (item.x1 - item.x0) / 2 - 5, hh = (item.y1 - item.y0) / 2 - 5;
            int stamp = 0;
            for (int y = c.y - hh; y <= c.y + hh; ++y)
                for (int x = c.x - hw; x <= c.x + hw; ++x) stamp += p.at(x, y) != 6;
            EXPECT_EQ(stamp, 20 * 14) << "opening " << i << ", item " << id;
        }
    }
}

TEST_F(Menus, AStampLargerThanItsButtonIsShownInsideIt) {
    // 300 by 250: drawn as it stands it would cover the menu and the picture
    // around it, and stay there when the menu closes.
    run("key R\ndrag 2 100 100 399 349\nclick 2 399 349\nwait 5000\n"
        "key K\ndrag 2 100 100 399 349\nwait 5000\nmove 630 5\nwait 2\npage before.png\n"
        "move 320 240\nkey F6\nmove 630 5\nwait 2\nshot menu.png\nkey Esc\nmove 630 5\n"
        "wait 2\npage after.png\n");
    EXPECT_EQ(shot("before.png").indexes, shot("after.png").indexes);
    png_picture menu = shot("menu.png");
    for (int16_t id : {int16_t{262}, int16_t{263}}) {
        // Scaled to fit, 300 by 250 becomes 33 by 27 in the 41-pixel button;
        // the white of the box is matched to interface colour 7, which also
        // lights the button's two-pixel bevel.
        const menu_item& item = menu_items[find_item(id)];
        point c = at(204, id);
        int hw = (item.x1 - item.x0) / 2 - 2, hh = (item.y1 - item.y0) / 2 - 2;
        int stamp = 0;
        for (int y = c.y - hh; y <= c.y + hh; ++y)
            for (int x = c.x - hw; x <= c.x + hw; ++x) stamp += menu.at(x, y) == 7;
        EXPECT_EQ(stamp, 33 * 27) << id;
    }
}

TEST_F(Menus, AStretchedStampStaysInsideTheBrushPreview) {
    // A 20 by 20 stamp stretched to 200 by 200 with the stamp brush chosen:
    // the preview of the brushes menu must not paint past the menu.
    run("key R\ndrag 2 100 100 119 119\nclick 2 119 119\nwait 5000\n"
        "key K\ndrag 2 100 100 119 119\nwait 5000\n" +
        click(1, {320, 240}) + click(1, at(200, 128)) + "drag 2 300 100 500 300\nwait 50\n" +
        "move 320 240\nkey F2\n" + click(1, at(201, 170)) +
        "key Esc\nmove 630 5\nwait 2\npage before.png\nmove 320 240\nkey F2\nmove 630 5\n"
        "wait 2\nshot menu.png\nkey Esc\nmove 630 5\nwait 2\npage after.png\n");
    EXPECT_EQ(shot("before.png").indexes, shot("after.png").indexes);
    // Shown 64 by 64, white matched to interface colour 7 as above (which
    // also lights a few pixels of the bevel under the stamp's edge).
    png_picture menu = shot("menu.png");
    const menu_item& preview = menu_items[find_item(175)];
    point c = at(201, 175);
    int hw = (preview.x1 - preview.x0) / 2, hh = (preview.y1 - preview.y0) / 2 - 2;
    int stamp = 0;
    for (int y = c.y - hh; y <= c.y + hh; ++y)
        for (int x = c.x - hw; x <= c.x + hw; ++x) stamp += menu.at(x, y) == 7;
    EXPECT_GE(stamp, 64 * 64);
    EXPECT_LE(stamp, 64 * 64 + 2 * (64 + 72));
}

TEST_F(Menus, WAndEChooseTheConsoleOnlyToolsInEitherCase) {
    // Plain letters: a key typed with Alt held asks for the item's help.
    for (const char* keys : {"we", "WE"}) {
        run_result r =
            run(std::string("key ") + keys[0] + "\nwait 3\nclick 2 100 100\nwait 3\nkey " +
                keys[1] + "\nwait 3\nclick 2 100 100\nwait 3\n");
        EXPECT_EQ(r.output,
                  "action_write_post, shouldn't do this\naction_write_cpost, shouldn't do this\n")
            << keys;
    }
}

TEST_F(Menus, AClickOutsideAQuestionDeclinesIt) {
    // The quit question: the program goes on.
    run("move 320 240\nkey Q\nwait 2\n" + click(1, {5, 5}) + "shot after.png\n");
    EXPECT_TRUE(exists("after.png"));
    // The clear question, asked where the File menu's Clear was clicked.
    point clear = at(205, 292);
    point outside = {630, clear.y < 240 ? 470 : 10};
    run(std::string(paint_and_park) + "move 320 240\nkey F7\nwait 2\n" + click(1, clear) +
        "wait 2\n" + click(1, outside) + park_and_page);
    EXPECT_TRUE(same_away_from(shot("before.png"), shot("after.png"), parked));
}

TEST_F(Menus, AQuestionIsAnsweredWhereItStands) {
    // F1 in the quit question opens no menu over it; the question stays.
    run("move 320 240\nkey Q\nwait 2\nkey F1\nwait 2\nmove 630 5\nwait 2\nshot q.png\n"
        "key n\nwait 2\nshot after.png\n");
    png_picture q = shot("q.png");
    EXPECT_EQ(count(q, 200, 101, title_bg), 0);
    EXPECT_GT(count(q, 226, 405, 6), 500);  // its No button
    EXPECT_TRUE(exists("after.png"));
}

TEST_F(Menus, RestoreBeforeAnyPictureKeepsTheColoursOfStartUp) {
    run("move 630 5\nwait 2\nshot before.png\n" + click(3, {320, 240}) + click(1, at(209, 217)) +
        "key Esc\nmove 630 5\nwait 2\nshot after.png\n");
    png_picture before = shot("before.png"), after = shot("after.png");
    ASSERT_GE(before.palette.size(), 256u);
    ASSERT_EQ(after.palette.size(), before.palette.size());
    for (size_t j = 0; j < before.palette.size(); ++j)
        EXPECT_EQ(after.palette[j], before.palette[j]) << j;
}

TEST_F(Menus, AMenuWhoseScreenCannotBeSavedIsNotShown) {
    // Quick colours nested in the tools menu: F3 there wants the colours
    // menu over the tools menu, and the buffers the tools menu holds leave
    // too few for it.
    use_menu_file("B 137 ", "B 137 611 701 803 284 56 348 76 4 6 7 1 0 208 2 0\n");
    run_result r = run(std::string(paint_and_park) + click(1, {320, 240}) + click(1, at(200, 137)) +
                       "key F3\nwait 2\nmove 630 5\nwait 2\n"
                       "shot over.png\nkey Esc\nwait 2\nkey Esc\nwait 2\n" +
                       park_and_page);
    EXPECT_NE(r.output.find("menu 209 not shown"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find('\a'), std::string::npos);
    // The tools menu stays up rather than a colours menu drawn over an
    // unsaved screen, and the picture comes back exactly.
    EXPECT_GT(count(shot("over.png"), 200, 101, title_bg), 500);
    EXPECT_TRUE(same_away_from(shot("before.png"), shot("after.png"), parked));
}

TEST_F(Menus, ABevelledButtonOnTheMenusEdgeLeavesNothingBehind) {
    // A menu of one button: its bevel lies outside the menu's box.
    use_menu_file("M 200 ", "B 4000 603 701 800 0 0 99 19 4 6 7 1 593 0 2 0\nM 200 [ 4000 ]\n");
    run(std::string(paint_and_park) + click(1, {320, 240}) +
        "move 630 5\nwait 2\n"
        "shot menu.png\nkey Esc\n" +
        park_and_page);
    EXPECT_FALSE(same_away_from(shot("before.png"), shot("menu.png"), parked));
    EXPECT_TRUE(same_away_from(shot("before.png"), shot("after.png"), parked));
}

TEST_F(Menus, AFolderTooDeepForThePathIsRefusedAndTheSaveStaysAbove) {
    // Seven nested folders of eight letters; the seventh would make the
    // directory 66 characters, more than its 63.
    std::string folders;
    for (char c = 'A'; c <= 'G'; ++c) folders += std::string(8, c) + "/";
    std::filesystem::create_directories(dir.file(folders));
    // At the root the folder is the second row; below it, after "..", the third.
    std::string script = "move 320 240\nkey F9\nwait 3\n" + click(1, at(211, 725));
    for (int level = 1; level < 7; ++level) script += click(1, at(211, 726));
    script += "move 630 5\nwait 2\nshot notice.png\nkey Esc\nwait 2\n" + click(1, at(211, 699)) +
              "wait 5\n";
    run(script);
    EXPECT_GT(count(shot("notice.png"), 221, 403, 6, at(211, 726)), 500);  // OK
    // Saved in the deepest folder the path holds, under the field's name.
    std::string sixth = folders.substr(0, 6 * 9);
    EXPECT_TRUE(exists(sixth + "DEFAULT.DPI")) << sixth;
    int files = 0;
    std::string found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file() && e.path().extension() == ".DPI") {
            ++files;
            found += e.path().string() + "\n";
        }
    EXPECT_EQ(files, 1) << found;
}

TEST_F(Menus, ASaveLeavesTheUsersOwnFilesAlone) {
    dir.write("ZPSAVE.$$$", "mine");
    run("move 320 240\nkey F9\nwait 3\n" + slowly("CAT") + click(1, at(211, 699)) + "wait 5\n");
    EXPECT_TRUE(exists("CAT.DPI"));
    EXPECT_EQ(dir.read("ZPSAVE.$$$"), "mine");
}

TEST_F(Menus, AStampOrPaletteNameThatIsNotThereIsReported) {
    struct missing_file {
        int16_t switch_item, menu, button;  // File menu item, its menu, the button
    };
    for (const missing_file& m : {missing_file{297, 213, 328}, missing_file{294, 215, 333}}) {
        SCOPED_TRACE(m.menu);
        point button = at(m.menu, m.button);
        run("move 320 240\nkey F7\nwait 2\n" + click(1, at(205, m.switch_item)) + slowly("NOPE") +
            click(1, button) + "move 630 5\nwait 2\nshot notice.png\n");
        EXPECT_GT(count(shot("notice.png"), 221, 403, 6, button), 500);  // the OK button
    }
}

// Whether two shots agree inside the rectangle of an item of a menu opened
// with the pointer at `anchor`, its bevel included.
bool same_item(const png_picture& a, const png_picture& b, int16_t menu_id, int16_t item_id,
               point anchor = {320, 240}) {
    item_place p = place_of_item(menu_id, item_id, anchor.x, anchor.y, 640, 480);
    for (int y = 479 - p.y1 - 3; y <= 479 - p.y0 + 3; ++y)
        for (int x = p.x0 - 3; x <= p.x1 + 3; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// Every item of the open Colours menu that shows colour 1, colour 2 or their
// red, green and blue follows a pick, a slider, Exchange, Range, Ramp and
// Restore at once, as it shows when the menu is opened again.
TEST_F(Menus, ColourItemsFollowEveryChangeInTheOpenMenu) {
    auto cell = [this](int index) { return colours_cell(index); };
    point knob = at(209, 210);  // green
    const menu_item& green = menu_items[find_item(210)];
    int knob_left = knob.x - (green.x1 - green.x0) / 2 + 10;
    const std::string drag_green = "drag 1 " + std::to_string(knob_left) + " " +
                                   std::to_string(knob.y) + " " + std::to_string(knob_left + 60) +
                                   " " + std::to_string(knob.y) + " 10\nwait 2\n";
    const struct {
        const char* name;
        std::string steps;
    } cases[] = {
        {"pick colour 1", click(2, cell(24))},
        {"pick colour 2", click(4, cell(152))},
        {"slider", click(2, cell(104)) + drag_green},
        {"exchange", click(2, cell(24)) + click(4, cell(216)) + click(1, at(209, 216))},
        {"range", click(2, cell(100)) + click(4, cell(40)) + click(1, at(209, 214))},
        {"ramp", click(4, cell(17)) + click(2, cell(31)) + click(1, at(209, 214)) +
                     click(4, cell(20)) + click(1, at(209, 215))},
        {"restore", click(2, cell(24)) + drag_green + click(1, at(209, 217))},
    };
    const int16_t live[] = {202, 204, 206, 208, 210, 212};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(click(3, {320, 240}) + c.steps + "move 630 5\nwait 2\nshot live.png\nkey Esc\n" +
            click(3, {320, 240}) + "move 630 5\nwait 2\nshot again.png\nkey Esc\n");
        png_picture now = shot("live.png"), again = shot("again.png");
        for (int16_t id : live) EXPECT_TRUE(same_item(now, again, 209, id)) << "item " << id;
    }
}

// With the pointer on a slider the arrow keys and + and - step its colour
// by one, so that every value 0..255 is reached on a screen whose knob
// moves 170 pixels for 256 values: from entry 24 (191, 63, 63) of the
// default palette to (200, 100, 50), which a drag cannot give.
TEST_F(Menus, ArrowKeysStepASliderToEveryValue) {
    point entry_24 = colours_cell(24);
    auto keys = [](const std::string& key, int n) {
        std::string steps;
        for (int i = 0; i < n; ++i) steps += "key " + key + "\nwait 1\n";
        return steps;
    };
    // The knob sits at the left of each slider's track, away from the pointer.
    auto on = [&](int16_t slider) {
        point c = at(209, slider);
        const menu_item& s = menu_items[find_item(slider)];
        return "move " + std::to_string(c.x + (s.x1 - s.x0) / 2 - 4) + " " + std::to_string(c.y) +
               "\nwait 1\n";
    };
    run(click(3, {320, 240}) + click(2, entry_24) + on(208) + keys("Right", 5) + keys("+", 4) +
        on(210) + keys("Up", 40) + keys("Down", 3) + on(212) + keys("Left", 10) + keys("-", 3) +
        "move 630 5\nwait 2\nshot menu.png\nkey Esc\nmove 630 5\nwait 2\nshot after.png\n");
    EXPECT_EQ(shot("after.png").palette[24], 0xC86432u);  // 200, 100, 50
    // Each slider writes its number in its ink (colour 0 on the track of
    // colour 1) at the end of the track away from the knob: knobs at
    // 200 * 2 / 3 = 133, 100 * 2 / 3 = 66 and 50 * 2 / 3 = 33 of 170.
    png_picture menu = shot("menu.png");
    const struct {
        int16_t slider;
        bool at_right;
    } numbers[] = {{208, false}, {210, true}, {212, true}};
    for (const auto& n : numbers) {
        const menu_item& s = menu_items[find_item(n.slider)];
        point c = at(209, n.slider);
        int half = (s.x1 - s.x0) / 2;
        int from = n.at_right ? c.x + half - 39 : c.x - half + 3;
        int ink = 0;
        for (int y = c.y - 6; y <= c.y + 6; ++y)
            for (int x = from; x < from + 36; ++x) ink += menu.at(x, y) == s.fg_colour;
        const int16_t slider = n.slider;
        EXPECT_GT(ink, 20) << "slider " << slider;
    }
}

}  // namespace
