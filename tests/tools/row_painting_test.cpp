// Colours written into a row as row data: the page as a plot for each
// pixel in replace mode leaves it, in every layout, for spans at even and
// odd columns and of even and odd lengths, with colours beyond the
// display's, the pixels around each span kept.
#include "tools/row_painting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

const char* const every_layout[] = {"packed8", "packed4", "planar1", "planar2", "planar3",
                                    "planar4", "planar5", "planar6", "planar7", "planar8"};

// Every pixel of the page, row by row.
std::vector<uint8_t> page_pixels() {
    const chart_page& page = chart_display().page;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) pixels.push_back(page.pixel(x, y));
    return pixels;
}

void paint_background() {
    chart_page& page = chart_display_for_tests().page;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.set_pixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) & page.colour_mask()));
}

TEST(RowPainting, IndexSpansLeaveThePageAsAPlotForEachPixel) {
    for (const char* layout : every_layout) {
        install_test_machine({std::string("--layout=") + layout});
        ASSERT_TRUE(init_display());
        drv_set_mode(write_replace);
        const int width = std::min<int>(picture_width, plane_buffer_bytes);
        struct span {
            int x, count, y;
        };
        const span spans[] = {{0, width, 0},     {0, width - 1, 1},  {0, 2, 2},
                              {0, 1, 3},         {1, 7, 4},          {2, 10, 5},
                              {3, 4, 6},         {6, width - 6, 7},  {width - 2, 2, 8},
                              {width - 1, 1, 9}, {5, width - 5, 10}, {16, 48, picture_height - 1}};
        for (const span& s : spans) {
            SCOPED_TRACE(testing::Message()
                         << layout << ", " << s.count << " from " << s.x << " on row " << s.y);
            std::vector<uint8_t> colours(static_cast<size_t>(s.count));
            for (int i = 0; i < s.count; ++i)
                colours[static_cast<size_t>(i)] =
                    static_cast<uint8_t>((i * 89 + s.x * 5 + 1) % 256);
            paint_background();
            for (int i = 0; i < s.count; ++i) {
                // A colour beyond the display's is its last.
                drv_set_colour(std::min<int16_t>(colours[static_cast<size_t>(i)],
                                                 static_cast<int16_t>(colour_count - 1)));
                drv_plot(static_cast<int16_t>(s.x + i), static_cast<int16_t>(s.y));
            }
            drv_set_colour(colours.back());
            const std::vector<uint8_t> plotted = page_pixels();
            const int16_t plotted_colour = chart_display().colour;

            paint_background();
            drv_set_colour(0);
            paint_span_indexes(static_cast<int16_t>(s.x), static_cast<int16_t>(s.y), s.count,
                               colours.data());
            ASSERT_TRUE(page_pixels() == plotted);
            EXPECT_EQ(chart_display().colour, plotted_colour);
        }
    }
}

}  // namespace
