// The installation's sample slide and rendering imported through the real
// program's File menu (F7, then Import slide or Import render, a typed name
// and OK): the page drawn equals the same file drawn in this process, and
// the palette shown is the slide scheme, then the rendering's own colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/palette.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "imports/import_source.h"
#include "imports/rendering_import.h"
#include "imports/slide_colours.h"
#include "imports/slide_import.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

class ImportMenus : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir);
        for (const char* name : {"SAMPLE.SLD", "SAMPLE.RND"})
            std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/" + name,
                                       dir.file(name));
    }
    // F7 opens the File menu around the pointer at (320, 240); `item_y` is
    // the screen row of the import's button, then the name and OK.
    png_picture import(int item_y, const std::string& shot) {
        run_result r =
            run_zpaint(dir.path(), {},
                       "key Esc\nmove 320 240\nkey F7\nwait 3\nclick 1 317 " +
                           std::to_string(item_y) + "\nwait 3\n" + typed("SAMPLE") +
                           "click 1 429 215\nwait 5\nmove 0 0\nwait 2\npage " + shot + "\n");
        EXPECT_EQ(r.status, 0) << r.output;
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(shot), p)) << shot;
        return p;
    }
    // The page against the same file drawn here on a fresh 640 x 480 display;
    // the cursor's corner is left out.
    static int differing_pixels(const png_picture& page) {
        int differ = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool cursor = x < 40 && y > 439;
                if (!cursor && page.at(x, 479 - y) != chart_display().page.pixel(x, y)) ++differ;
            }
        return differ;
    }
    static void draw_here(const std::string& text, bool slide) {
        install_test_machine();
        ASSERT_TRUE(init_display());
        drv_set_colour(15);
        import_memory_source source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        if (slide)
            read_slide(source);
        else
            read_rendering(source);
    }
    temporary_directory dir;
};

TEST_F(ImportMenus, SampleSlide) {
    const png_picture page = import(287, "slide.png");
    ASSERT_EQ(page.width, 640);
    ASSERT_EQ(page.height, 480);
    draw_here(file_text(dir.file("SAMPLE.SLD")), true);
    EXPECT_EQ(differing_pixels(page), 0);
    int drawn = 0;
    for (uint8_t i : page.indexes) drawn += i != 0;
    EXPECT_GT(drawn, 40000);
    for (int i : {1, 7, 11, 30, 50, 152}) {
        const rgb_entry e = slide_colour_rgb(static_cast<int16_t>(i));
        const uint32_t want = (static_cast<uint32_t>(e.red) << 16) | (e.green << 8) | e.blue;
        EXPECT_EQ(page.palette[i], want) << i;
    }
}

TEST_F(ImportMenus, SampleRendering) {
    const png_picture page = import(313, "rendering.png");
    ASSERT_EQ(page.width, 640);
    draw_here(file_text(dir.file("SAMPLE.RND")), false);
    EXPECT_EQ(differing_pixels(page), 0);
    int drawn = 0;
    for (uint8_t i : page.indexes) drawn += i != 0;
    EXPECT_GT(drawn, 100000);
    for (int i : {16, 22, 29, 39}) {
        const uint32_t want = (static_cast<uint32_t>(palette[i].red) << 16) |
                              (palette[i].green << 8) | palette[i].blue;
        EXPECT_EQ(page.palette[i], want) << i;
    }
}

// A picture taken one wait after OK finds the import whole: the same as
// one taken after a very long wait.
TEST_F(ImportMenus, AnImportIsFinishedOneWaitAfterOK) {
    for (int item_y : {287, 313}) {
        SCOPED_TRACE(item_y);
        run_result r =
            run_zpaint(dir.path(), {},
                       "key Esc\nmove 320 240\nkey F7\nwait 3\nclick 1 317 " +
                           std::to_string(item_y) + "\nwait 3\n" + typed("SAMPLE") +
                           "click 1 429 215\nwait 1\npage early.png\nwait 100000\npage late.png\n");
        ASSERT_EQ(r.status, 0) << r.output;
        png_picture early, late;
        ASSERT_TRUE(read_png(dir.file("early.png"), early));
        ASSERT_TRUE(read_png(dir.file("late.png"), late));
        // The cursor, drawn at OK once the program waits, is left out.
        int unfinished = 0;
        for (int row = 0; row < 480; ++row)
            for (int x = 0; x < 640; ++x)
                if (std::abs(x - 429) >= 20 || std::abs(row - 215) >= 20)
                    unfinished += early.at(x, row) != late.at(x, row);
        EXPECT_EQ(unfinished, 0);
        EXPECT_EQ(early.palette, late.palette);
    }
}

}  // namespace
