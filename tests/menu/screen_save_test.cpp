// The screen under a menu: saved plane by plane into the save buffers,
// split by rows when one buffer is too small, and written back exactly.
#include "menu/screen_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/display_driver.h"
#include "menu/menu_tables.h"
#include "platform/chart/chart_display.h"
#include "platform/screen_image.h"
#include "tests/support/test_machine.h"

namespace {

class ScreenSave : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_machine({"--layout=planar4"});
        allocate_save_buffers();
        save_slots_busy = 0;  // whatever an earlier case kept busy
        // Something to save: a different colour in every 7 x 5 block.
        drv_set_mode(write_replace);
        for (int16_t y = 0; y < 480; y = static_cast<int16_t>(y + 5))
            for (int16_t x = 0; x < 640; x = static_cast<int16_t>(x + 7)) {
                drv_set_colour(static_cast<int16_t>((x / 7 + y / 5) % 16));
                drv_fill_rect(x, y, static_cast<int16_t>(x + 6), static_cast<int16_t>(y + 4));
            }
        before = page_indexes().pixels;
    }
    void TearDown() override { release_save_buffers(); }
    void scribble() {
        drv_set_colour(9);
        drv_fill_rect(0, 0, 639, 479);
    }
    std::vector<uint8_t> before;
};

bool same_rect(const rect& a, const rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST_F(ScreenSave, AreaLargerThanABufferIsSplitByRows) {
    // 4 planes of 80 bytes a row: 128 rows fill the 40960 bytes of one buffer.
    int16_t mask = save_screen(0, 0, 639, 199);
    EXPECT_EQ(mask, 0x03);
    EXPECT_TRUE(same_rect(save_rects[0], rect{0, 0, 639, 127}));
    EXPECT_TRUE(same_rect(save_rects[1], rect{0, 128, 639, 199}));
    scribble();
    restore_screen(mask);
    std::vector<uint8_t> after = page_indexes().pixels;
    // Rows 0..199 of the picture are the page's last 200 rows.
    for (int row = 280; row < 480; ++row)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(after[row * 640 + x], before[row * 640 + x]) << x << "," << row;
    EXPECT_EQ(save_slots_busy, 0);
}

TEST_F(ScreenSave, RectangleIsWidenedToWholeWords) {
    int16_t mask = save_screen(3, 10, 20, 19);
    EXPECT_EQ(mask, 0x01);
    EXPECT_TRUE(same_rect(save_rects[0], rect{0, 10, 31, 19}));
    scribble();
    restore_screen(mask);
    std::vector<uint8_t> after = page_indexes().pixels;
    for (int row = 479 - 19; row <= 479 - 10; ++row)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(after[row * 640 + x], before[row * 640 + x]);
    EXPECT_EQ(after[(479 - 9) * 640], 9);  // the row below was not saved
}

TEST_F(ScreenSave, NoFreeSlotSavesNothingAndSaysSo) {
    save_slots_busy = 0xFF;
    testing::internal::CaptureStdout();
    EXPECT_EQ(take_save_slot(), -1);
    EXPECT_EQ(save_screen(0, 0, 15, 15), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-- not enough temporary arrays! --\a\n-- not enough temporary arrays! --\a\n");
}

TEST_F(ScreenSave, AnAreaIsSavedWholeOrNotAtAll) {
    save_slots_busy = 0x7F;  // only slot 7 is free: half the area would fit
    testing::internal::CaptureStdout();
    int16_t mask = save_screen(0, 0, 639, 199);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(said, "-- not enough temporary arrays! --\a\n");
    EXPECT_EQ(save_slots_busy, 0x7F);  // the half that was saved is given back
}

TEST_F(ScreenSave, SlotsAreTakenLowestFirst) {
    save_slots_busy = 0x05;
    EXPECT_EQ(take_save_slot(), 1);
    EXPECT_EQ(take_save_slot(), 3);
    free_save_slot(1);
    EXPECT_EQ(save_slots_busy, 0x0D);
}

}  // namespace
