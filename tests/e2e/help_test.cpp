// Help through the real program and the installation's files: Alt with a
// click on a button of the Tools menu shows its topic on the help page,
// Esc takes every menu away, and a click outside goes back to the menu the
// help was asked in; at both screen sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/display_driver.h"
#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/menu_geometry.h"
#include "tests/support/test_machine.h"
#include "tools/label_font.h"

namespace {

struct screen_size {
    int w, h;
};

struct point {
    int x, y;  // screen pixels, top row 0
};

// The title of a topic as the help file has it: the line after "H n".
std::string topic_title(int id) {
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/paint_hp.dat", std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line == "H " + std::to_string(id) && std::getline(in, line)) return line;
    return {};
}

class Help : public ::testing::TestWithParam<screen_size> {
public:
    void SetUp() override {
        for (const char* name : {"paint_mn.dat", "paint_hp.dat"}) {
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(c));
            std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/" + name,
                                       dir.file(upper));
        }
        load_menus_in_process(dir, {screen_option()});
    }
    void TearDown() override { release_save_buffers(); }
    std::string screen_option() const {
        return "--screen=" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
    }
    point anchor() const { return {GetParam().w / 2, GetParam().h / 2}; }
    point parked() const { return {GetParam().w - 10, 5}; }

    // The display rectangle of an item of a menu opened at the anchor, y up.
    using place = item_place;
    place where(int16_t menu_id, int16_t item_id) {
        return place_of_item(menu_id, item_id, anchor().x, anchor().y, GetParam().w, GetParam().h);
    }
    point centre(int16_t menu_id, int16_t item_id) {
        place p = where(menu_id, item_id);
        return {(p.x0 + p.x1) / 2, GetParam().h - 1 - (p.y0 + p.y1) / 2};
    }
    static std::string click(point p) {
        return "click 1 " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 2\n";
    }
    std::string park_and_shoot(const std::string& name) {
        return "move " + std::to_string(parked().x) + " " + std::to_string(parked().y) +
               "\nwait 2\nshot " + name + "\n";
    }
    // Opens Tools and asks for the help of the Line button.
    std::string ask_help_of_line() {
        return "key Esc\n" + park_and_shoot("before.png") + click(anchor()) +
               park_and_shoot("tools.png") + "hold Alt\n" + click(centre(200, 112)) +
               "release Alt\n" + park_and_shoot("help.png");
    }
    void run(const std::string& script) {
        run_result r = run_zpaint(dir.path(), {screen_option()}, script);
        EXPECT_EQ(r.status, 0) << r.output;
    }
    png_picture shot(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    // Pixels of the item's rectangle in the shot that differ from the page
    // of this process.
    int differences(const png_picture& p, const place& r) {
        int n = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                n += p.at(x, GetParam().h - 1 - y) != chart_display().page.pixel(x, y);
        return n;
    }
    int count(const png_picture& p, const place& r, int index) {
        int n = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) n += p.at(x, GetParam().h - 1 - y) == index;
        return n;
    }
    temporary_directory dir;
};

bool same_away_from(const png_picture& a, const png_picture& b, point pointer) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (std::abs(x - pointer.x) <= 30 && std::abs(y - pointer.y) <= 30) continue;
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    return true;
}

constexpr int title_ink = 7;  // white on the blue of title bars
constexpr int title_bg = 8;

// The topic's title as the label font draws it, centred in the page's
// title bar, compared with the shot.
void expect_title_shown(Help& test, const png_picture& help, int id);

TEST_P(Help, AltClickOnLineShowsItsTitleWhereTheHelpPagePutsIt) {
    run(ask_help_of_line());
    expect_title_shown(*this, shot("help.png"), 112);
}

// A dotted button's page says why it is dotted: Alt with a click shows it.
// On 16 colours Cycle colours is dotted, since it needs 256.
TEST_P(Help, AltClickOnADottedButtonShowsItsPage) {
    const point colours = centre(209, 814);
    run_result r = run_zpaint(dir.path(), {screen_option(), "--layout=packed4"},
                              "key Esc\nclick 3 " + std::to_string(anchor().x) + " " +
                                  std::to_string(anchor().y) + "\nwait 2\nhold Alt\n" +
                                  click(colours) + "release Alt\n" + park_and_shoot("help.png"));
    ASSERT_EQ(r.status, 0) << r.output;
    expect_title_shown(*this, shot("help.png"), 814);
}

// Ctrl with a click asks for help as Alt does, where a desktop takes Alt
// with a click for moving windows: on a button, a slider, the palette and
// the name field.
TEST_P(Help, CtrlClickShowsTheHelpAsAltClickDoes) {
    const struct {
        int16_t menu, item;
        const char* open;  // what opens the menu from the picture
    } cases[] = {
        {200, 112, "click 1"}, {209, 208, "click 3"}, {209, 202, "click 3"}, {211, 604, "F9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        std::string open = std::string(c.open) == "F9"
                               ? "move " + std::to_string(anchor().x) + " " +
                                     std::to_string(anchor().y) + "\nkey F9\nwait 2\n"
                               : std::string(c.open) + " " + std::to_string(anchor().x) + " " +
                                     std::to_string(anchor().y) + "\nwait 2\n";
        // Ctrl holds the pointer's row: the pointer goes to the item first.
        point item = centre(c.menu, c.item);
        run("key Esc\n" + open + "move " + std::to_string(item.x) + " " + std::to_string(item.y) +
            "\nwait 2\nhold Ctrl\n" + click(item) + "release Ctrl\n" + park_and_shoot("help.png"));
        expect_title_shown(*this, shot("help.png"), c.item);
    }
}

TEST_P(Help, EscTakesThePageAndTheMenusAway) {
    run(ask_help_of_line() + "key Esc\n" + park_and_shoot("after.png"));
    EXPECT_GT(count(shot("help.png"), where(220, 411), title_bg), 1000);
    EXPECT_TRUE(same_away_from(shot("before.png"), shot("after.png"), parked()));
}

TEST_P(Help, ClickOutsideGoesBackToTheMenuItCameFrom) {
    run(ask_help_of_line() + click(parked()) + park_and_shoot("back.png"));
    // The Tools menu again, as it was before the help was asked.
    EXPECT_TRUE(same_away_from(shot("tools.png"), shot("back.png"), parked()));
    EXPECT_GT(count(shot("back.png"), where(200, 101), title_bg), 1000);
}

void expect_title_shown(Help& test, const png_picture& help, int id) {
    std::string title = topic_title(id);
    ASSERT_FALSE(title.empty()) << id;
    Help::place bar = test.where(220, 411);
    drv_set_mode(4);
    drv_set_pattern(0xFFFF);
    drv_set_colour(title_bg);
    drv_fill_rect(static_cast<int16_t>(bar.x0), static_cast<int16_t>(bar.y0),
                  static_cast<int16_t>(bar.x1), static_cast<int16_t>(bar.y1));
    drv_set_colour(title_ink);
    draw_label(title.c_str(), static_cast<int16_t>(bar.x0), static_cast<int16_t>(bar.y0),
               static_cast<int16_t>(bar.x1), static_cast<int16_t>(bar.y1), menu_char_width,
               menu_char_height, label_centred);
    EXPECT_EQ(test.differences(help, bar), 0) << id;
    EXPECT_GT(test.count(help, bar, title_ink), 40) << id;
}

INSTANTIATE_TEST_SUITE_P(Sizes, Help,
                         ::testing::Values(screen_size{640, 480}, screen_size{1024, 768}),
                         [](const ::testing::TestParamInfo<screen_size>& param_info) {
                             return std::to_string(param_info.param.w) + "x" +
                                    std::to_string(param_info.param.h);
                         });

}  // namespace
