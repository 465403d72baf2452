// Start-up pieces in-process: the picture option, the title's wait, the
// completion box, colour cycling on the displayed palette.
#include <gtest/gtest.h>

#include "core/boxes.h"
#include "core/colour_cycling.h"
#include "core/command_line.h"
#include "core/input.h"
#include "core/palette.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "menu/menu_file.h"
#include "menu/string_table.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_paths.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "platform/screen_image.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"

namespace {

const std::string long_text(63, '.');

class StartUpPieces : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("PAINT_MN.DAT", "C 0 0 0 0\nC 15 255 255 255\nS 351 " + long_text + "\nS 603 " +
                                      long_text + "\nS 606 ........\n");
        dos_reset(dir.path().c_str());
        install_test_machine();
        ASSERT_TRUE(init_display());
        ASSERT_TRUE(load_menu_file());
        cycle_tick = 0;
        cycle_phase = 0;
    }
    void TearDown() override { drawing_flags = 0; }
    void read_options(std::vector<std::string> words) {
        words.insert(words.begin(), "zpaint");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        read_picture_option(static_cast<int>(argv.size()), argv.data());
    }
    temporary_directory dir;
};

TEST_F(StartUpPieces, PictureOptionSetsDirectoryAndNameWithoutItsLastCharacter) {
    read_options({"-R=C:\\PICS", "CAT.DPIX"});
    EXPECT_STREQ(lookup_string(351), "C:\\PICS\\");
    EXPECT_STREQ(lookup_string(603), "CAT.DPI");
}

TEST_F(StartUpPieces, PictureOptionForms) {
    struct option_case {
        std::vector<std::string> words;
        const char* directory;
        const char* name;
    };
    const option_case cases[] = {
        {{"-R"}, long_text.c_str(), long_text.c_str()},  // last argument: nothing
        {{"-r:D:\\ART", "X."}, "D:\\ART\\", "X"},
        {{"-R", "NAME1"}, "\\", "NAME"},  // shorter than position 3: empty directory
        {{"-R=A:", ""}, "A:\\", ""},
        {{"-R=A:", "ONE.", "-R=B:", "TWO."}, "B:\\", "TWO"},  // each is processed, in order
        {{"-X=A:", "ONE."}, long_text.c_str(), long_text.c_str()},
        // One backslash between the parts, however many were typed.
        {{"-R=D:\\", "X.DPIx"}, "D:\\", "X.DPI"},
        {{"-R=C:\\ART\\", "X."}, "C:\\ART\\", "X"},
        {{"-R=C:\\\\ART\\\\OLD\\\\\\", "X."}, "C:\\ART\\OLD\\", "X"},
    };
    for (const auto& c : cases) {
        write_string(351, long_text);
        write_string(603, long_text);
        read_options(c.words);
        EXPECT_STREQ(lookup_string(351), c.directory) << c.words[0];
        EXPECT_STREQ(lookup_string(603), c.name) << c.words[0];
    }
}

TEST_F(StartUpPieces, AKeyDuringTheTitleStaysForTheMainLoop) {
    bios_push_key(key_for_character('q'));
    show_title();  // returns at once: the key is waiting
    EXPECT_STREQ(lookup_string(606), "DEFAULT");
    ASSERT_TRUE(bios_key_waiting());
    EXPECT_EQ(wait_event(mode_picture), event_key);
    EXPECT_EQ(key_code, 'q');
}

TEST_F(StartUpPieces, TitleLeavesTheInterfaceColoursAndAClearPicture) {
    bios_push_key(key_for_character('q'));
    show_title();
    const chart_display_state& d = chart_display();
    EXPECT_EQ(d.palette[15].red, 255);
    EXPECT_EQ(d.palette[1].red, 0);  // interface colour 1 was not given: the default black
    indexed_image page = page_indexes();
    for (uint8_t v : page.pixels) ASSERT_EQ(v, 0);
}

// Watches the page at each pacing wait of the done box.
class box_watcher : public presenter {
public:
    void display_waited() override { frames.push_back(page_indexes()); }
    std::vector<indexed_image> frames;
};

// The box shrinks in steps of a twentieth of the screen's width, drawn in
// XOR colour 7 while it is shown, and the picture is back afterwards.
TEST_F(StartUpPieces, DoneBoxIsDrawnShrinkingAndLeavesThePictureUnchanged) {
    drv_set_mode(write_replace);
    drv_set_colour(9);
    drv_fill_rect(100, 100, 400, 300);
    indexed_image before = page_indexes();
    box_watcher watcher;
    set_presenter(&watcher);
    show_done_box();
    set_presenter(nullptr);
    EXPECT_EQ(page_indexes().pixels, before.pixels);
    // One wait for each step of 32 rows down the 480 of the screen.
    ASSERT_EQ(watcher.frames.size(), 15u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const int x0 = 160 + 32 * k, y0 = 120 + 32 * k, x1 = 480 - 32 * k, y1 = 360 - 32 * k;
        const indexed_image& frame = watcher.frames[static_cast<size_t>(k)];
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                bool on_box = (x == x0 || x == x1) && y >= y0 && y <= y1;
                on_box = on_box || ((y == y0 || y == y1) && x >= x0 && x <= x1);
                // Rows of the image run from the top of the screen.
                size_t at = static_cast<size_t>(479 - y) * 640 + static_cast<size_t>(x);
                int expected = on_box ? before.pixels[at] ^ 7 : before.pixels[at];
                ASSERT_EQ(frame.pixels[at], expected) << x << "," << y;
            }
        }
    }
}

TEST_F(StartUpPieces, CyclingRotatesTheDisplayedRangeEvery32Polls) {
    range_first = 1;
    range_last = 15;
    range_length = 15;
    for (int i = 1; i <= 15; ++i) palette[i] = rgb_entry{static_cast<int16_t>(i * 10), 0, 0};
    upload_palette();
    drawing_flags = flag_colour_cycle;
    for (int i = 0; i < 31; ++i) poll_input(mode_picture);
    EXPECT_EQ(chart_display().palette[1].red, 10);
    poll_input(mode_picture);
    // One step: index 1 shows entry 15, index 2 entry 1; the palette itself stays.
    EXPECT_EQ(chart_display().palette[1].red, 150);
    EXPECT_EQ(chart_display().palette[2].red, 10);
    EXPECT_EQ(palette[1].red, 10);
}

}  // namespace
