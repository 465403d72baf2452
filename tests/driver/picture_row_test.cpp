// read_picture_row: one driver row turned into one palette index per byte,
// for packed and planar displays.
#include "driver/picture_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

// Checks how a stored row becomes one byte per pixel in row_pixels. The tests put known pixels on
// a page of a chosen layout, through the wrappers or straight into the page, call read_picture_row
// and compare each byte and last_row_read. Here the lowest bit of the first word in plane 0 must
// become index 1 at the leftmost pixel.
TEST(picture_row, planar_plane_zero_bit_zero_is_pixel_zero) {
    install_test_machine({"--layout=planar4", "--page=64x16"});
    drv_clear(0);
    uint16_t words[4] = {0x0001, 0, 0, 0};
    drv_write_row(0, 3, 63, 3, 0, words, sizeof words);
    read_picture_row(3);
    EXPECT_EQ(row_pixels[0], 1);
    for (int x = 1; x < 16; ++x) EXPECT_EQ(row_pixels[x], 0) << x;
    EXPECT_EQ(last_row_read, 3);
}

// The names share storage, so filling one of these plane buffers also changes the row that goes by
// the other name.
TEST(picture_row, row_pixels_and_the_byte_rows_are_plane_buffers_one_to_four) {
    install_test_machine();
    EXPECT_EQ(row_pixels, plane_buffers[1]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(byte_rows[i], plane_buffers[2 + i]);
}

TEST(picture_row, every_layout_gives_the_page_indexes) {
    struct row {
        const char* layout;
        int width;
    };
    const row rows[] = {
        {"--layout=packed8", 100},  {"--layout=packed8", 2048}, {"--layout=packed4", 100},
        {"--layout=packed4", 2048}, {"--layout=planar1", 100},  {"--layout=planar3", 101},
        {"--layout=planar4", 2048}, {"--layout=planar8", 100},  {"--layout=planar8", 2048},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.layout) + " width " + std::to_string(r.width));
        install_test_machine({r.layout, "--page=" + std::to_string(r.width) + "x20"});
        chart_page& page = chart_display_for_tests().page;
        const int mask = page.colour_mask();
        // The x / 16 term shifts each group of sixteen pixels, so exchanged words show even where
        // x * 29 repeats under a small mask. For x 17, y 11 the sum is 493 + 77 + 1 = 571, stored
        // as 59 with mask 255 and 11 with mask 15.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < r.width; ++x)
                page.set_pixel(x, y, static_cast<uint8_t>((x * 29 + y * 7 + x / 16) & mask));
        for (int y : {0, 11, 19}) {
            // Left-overs of an earlier use must not show through.
            std::memset(row_pixels, 0xFF, plane_buffer_bytes);
            read_picture_row(static_cast<int16_t>(y));
            EXPECT_EQ(last_row_read, y);
            for (int x = 0; x < r.width; ++x)
                ASSERT_EQ(row_pixels[x], (x * 29 + y * 7 + x / 16) & mask) << x << "," << y;
        }
    }
}

}  // namespace
