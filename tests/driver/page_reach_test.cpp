// Where the wrappers say the page may have been written: every pixel a
// drawing operation changes lies in the run its row was given, in every
// layout, for operations anywhere on, across and off the page; operations
// that do not draw mark nothing, and those whose reach is not known mark
// the whole page.
#include "driver/page_reach.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

// The page as it is now, held as stored: comparing the words first keeps
// the check cheap, and only the pixels of words that differ are looked at.
chart_page pixels() {
    return chart_display().page;
}

class PageReach : public ::testing::TestWithParam<std::string> {
protected:
    void start(const std::string& size) {
        install_test_machine(
            {"--screen=640x480", "--page=" + size, "--layout=" + GetParam(), "--circles"});
        drv_forget_page_reach();
    }

    // Every pixel that differs from `before` is inside the reach marked.
    void expect_within_reach(const chart_page& before, const std::string& what) {
        if (drv_whole_page_reached()) return;
        const chart_page& after = chart_display().page;
        const int planes = after.layout() == page_layout::planar ? after.bits_per_pixel() : 1;
        const int per_word = after.pixels_per_word();
        int missed = 0;
        for (int y = 0; y < after.height() && missed < 5; ++y)
            for (int k = 0; k < after.words_per_row() && missed < 5; ++k) {
                bool same = true;
                for (int plane = 0; plane < planes; ++plane)
                    same = same && after.row_words(y, plane)[k] == before.row_words(y, plane)[k];
                if (same) continue;
                for (int x = k * per_word; x < (k + 1) * per_word && x < after.width(); ++x) {
                    if (after.pixel(x, y) == before.pixel(x, y)) continue;
                    const column_run run = drv_columns_reached(y);
                    const bool inside = y >= drv_first_row_reached() &&
                                        y <= drv_last_row_reached() && x >= run.first &&
                                        x <= run.last;
                    if (!inside) {
                        ++missed;
                        ADD_FAILURE() << what << ": pixel " << x << "," << y << " changed outside "
                                      << run.first << ".." << run.last;
                    }
                }
            }
    }
};

// Random drawing, each operation in XOR with every bit of the colour so
// that each pixel it touches changes, from far off the page to its middle.
TEST_P(PageReach, EveryPixelADrawingOperationChangesIsInItsRowsRun) {
    struct page_case {
        const char* size;
        int operations;
    };
    for (const page_case& c : {page_case{"67x45", 1500}, page_case{"300x200", 300}}) {
        start(c.size);
        std::mt19937 random(7);
        const int w = picture_width, h = picture_height;
        auto coordinate = [&](int extent) {
            return static_cast<int16_t>(
                std::uniform_int_distribution<int>(-40, extent + 40)(random));
        };
        drv_set_mode(write_xor);
        drv_set_colour(static_cast<int16_t>(colour_count - 1));
        std::vector<uint8_t> row(4096);
        for (int k = 0; k < c.operations; ++k) {
            const chart_page before = pixels();
            drv_forget_page_reach();
            const int kind = k % 5;
            const int16_t x0 = coordinate(w), y0 = coordinate(h), x1 = coordinate(w),
                          y1 = coordinate(h);
            std::string what;
            switch (kind) {
                case 0:
                    drv_plot(x0, y0);
                    what = "plot";
                    break;
                case 1:
                    drv_set_pattern(k % 3 == 0 ? uint16_t{0xFFFF}
                                               : static_cast<uint16_t>(random()));
                    drv_line(x0, y0, x1, y1);
                    what = "line";
                    break;
                case 2:
                    drv_fill_rect(x0, y0, x1, y1);
                    what = "rectangle";
                    break;
                case 3: {
                    const auto radius = static_cast<int16_t>(random() % (k % 2 ? 8 : 90));
                    drv_circle(x0, y0, radius);
                    what = "circle of radius " + std::to_string(radius);
                    break;
                }
                default:
                    for (uint8_t& b : row) b = static_cast<uint8_t>(random());
                    drv_write_row(x0, y0, x1, static_cast<int16_t>(y0 + random() % 5 - 2),
                                  static_cast<int16_t>(random() % plane_count), row.data(),
                                  row.size());
                    what = "row write";
                    break;
            }
            ASSERT_FALSE(drv_whole_page_reached()) << what;
            expect_within_reach(before, what + " " + std::to_string(x0) + "," + std::to_string(y0) +
                                            " " + std::to_string(x1) + "," + std::to_string(y1));
            if (HasFailure()) return;
        }
    }
}

// Lines of every slope from one point, upright ones too, and their clipped ends: the runs
// hold each one however steep or shallow.
TEST_P(PageReach, LinesOfEverySlopeAreInTheirRowsRuns) {
    start("300x200");
    drv_set_mode(write_xor);
    drv_set_colour(static_cast<int16_t>(colour_count - 1));
    drv_set_pattern(0xFFFF);
    std::vector<int> across = {0, 1, -1, 2, -2, 3};
    for (int dx = -320; dx <= 320; dx += 7) across.push_back(dx);
    for (int dx : across) {
        for (int dy : {-230, -101, -17, -3, -1, 0, 1, 2, 9, 55, 199, 230}) {
            const chart_page before = pixels();
            drv_forget_page_reach();
            drv_line(150, 100, static_cast<int16_t>(150 + dx), static_cast<int16_t>(100 + dy));
            expect_within_reach(before, "line to " + std::to_string(dx) + "," + std::to_string(dy));
            if (HasFailure()) return;
        }
    }
}

// A line drawn again reaches no further, but lines that share an end, and
// a line drawn again after the reach was forgotten, are each marked.
TEST_P(PageReach, LinesDrawnAgainAndLinesAlikeAreEachInTheirRowsRuns) {
    start("300x200");
    drv_set_mode(write_xor);
    drv_set_colour(static_cast<int16_t>(colour_count - 1));
    drv_set_pattern(0xFFFF);
    struct line {
        int16_t x0, y0, x1, y1;
    };
    const line a{10, 10, 250, 150}, b{10, 10, 250, 12}, c{10, 10, 12, 190}, d{200, 150, 250, 150};
    // nullptr between lines: the reach is forgotten there.
    const std::vector<std::pair<const char*, std::vector<const line*>>> sequences = {
        {"sharing the first end", {&a, &b, &c}},
        {"sharing the last end", {&a, &d}},
        {"again after forgetting", {&a, nullptr, &a}},
        {"again after forgetting and another line", {&a, &b, nullptr, &c, &a}},
        {"again after more lines than are kept",
         {&a, &b, &c, &d, &b, &c, &d, &b, &c, &d, nullptr, &a}},
    };
    for (const auto& [what, lines] : sequences) {
        chart_page before = pixels();
        drv_forget_page_reach();
        for (const line* l : lines) {
            if (l == nullptr) {
                before = pixels();
                drv_forget_page_reach();
                continue;
            }
            drv_line(l->x0, l->y0, l->x1, l->y1);
        }
        expect_within_reach(before, what);
    }
}

TEST_P(PageReach, OperationsThatDoNotDrawMarkNothingAndClearingMarksTheWholePage) {
    start("67x45");
    std::vector<uint16_t> row(64);
    drv_set_mode(write_replace);
    drv_set_colour(1);
    drv_set_fill_colour(2);
    drv_set_pattern(0x0F0F);
    drv_set_zoom(2);
    drv_set_view_x(0);
    drv_set_view_y(0);
    drv_wait(1);
    drv_read_row(0, 3, 66, 3, 0, row.data(), row.size() * 2);
    rgb_entry colours[16] = {};
    drv_set_palette(0, 15, colours);
    drv_plot(-1, 3);
    drv_line(-10, -10, -1, -1);
    EXPECT_FALSE(drv_whole_page_reached());
    EXPECT_GT(drv_first_row_reached(), drv_last_row_reached());

    drv_clear(0);
    EXPECT_TRUE(drv_whole_page_reached());
    drv_forget_page_reach();
    drv_colour_mode(1, 3);
    EXPECT_TRUE(drv_whole_page_reached());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageReach,
                         ::testing::Values("packed8", "packed4", "planar1", "planar2", "planar3",
                                           "planar4", "planar8"));

}  // namespace
