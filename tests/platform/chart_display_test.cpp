// The stand-in display in every page layout, driven through the program's
// wrappers: row data, write modes, drawing, palette-free operations and the
// query words.
#include "platform/chart/chart_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "driver/display_driver.h"
#include "platform/screen_image.h"
#include "tests/support/test_machine.h"

namespace {

// The depth in bits and whether a pixel's bits lie side by side in one word (packed) or are spread
// over one plane per bit.
struct layout_case {
    const char* option;
    int bits;
    bool packed;
};

void PrintTo(const layout_case& c, std::ostream* out) {
    *out << c.option;
}

std::string layout_name(const ::testing::TestParamInfo<layout_case>& info) {
    return std::string(info.param.option).substr(9);  // after "--layout="
}

// A page width that leaves a part-filled word at the end of every row.
constexpr int page_w = 100;
constexpr int page_h = 40;

// Shared helpers for the layout cases. Nothing is installed until a test calls start, because
// tests add options of their own and one of them starts the machine twice.
class display_layouts : public ::testing::TestWithParam<layout_case> {
protected:
    // The list is taken by value, so the layout and page size can be appended without touching the
    // caller's options.
    void start(std::vector<std::string> more = {}) {
        more.push_back(GetParam().option);
        more.push_back("--page=" + std::to_string(page_w) + "x" + std::to_string(page_h));
        install_test_machine(more);
    }
    int mask() const { return (1 << GetParam().bits) - 1; }
    // Pixels in one 16-bit word: 2 for packed8, 4 for packed4, and 16 for a planar layout, where a
    // word holds one bit of each pixel.
    int ppw() const { return GetParam().packed ? 16 / GetParam().bits : 16; }
    // The number of separate reads or writes that carry a whole pixel. A packed layout needs a
    // single one, whatever its depth.
    int planes() const { return GetParam().packed ? 1 : GetParam().bits; }
    static const chart_page& page() { return chart_display().page; }

    // The colour expected at a page position, so tests can recompute it instead of storing a copy.
    // The seed is multiplied by 101, which is odd, so going from one seed to the next flips the
    // lowest bit of every pixel. Even a one-bit page therefore differs everywhere between seeds 1
    // and 2.
    uint8_t pattern(int x, int y, int seed = 0) const {
        return static_cast<uint8_t>((x * 37 + y * 11 + (x * y) % 5 + seed * 101) & mask());
    }
    // Sets pixels straight on the page rather than through the wrappers, so the write mode and
    // colour in force have no say in it.
    void seed_page(int seed = 0) {
        chart_page& p = chart_display_for_tests().page;
        for (int y = 0; y < page_h; ++y)
            for (int x = 0; x < page_w; ++x) p.set_pixel(x, y, pattern(x, y, seed));
    }
    // Pixels are stored row by row from y = 0, so index i belongs to row i / page_w; the
    // changed-rows test relies on that.
    std::vector<uint8_t> snapshot() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < page_h; ++y)
            for (int x = 0; x < page_w; ++x) out.push_back(page().pixel(x, y));
        return out;
    }
};

// One page row read with x0 = 0, decoded as the layout says: leftmost pixel
// in the lowest bits of each word, low byte of a word first.
TEST_P(display_layouts, a_row_from_x0_zero_comes_back_in_the_stated_layout) {
    start();
    seed_page();
    const int bits = GetParam().bits;
    // Rounded up to whole words: 100 pixels take 7 words in a planar layout, with 4 pixels in the
    // last, 25 in packed4 and 50 in packed8.
    const int words = (page_w + ppw() - 1) / ppw();
    for (int y : {0, 17, page_h - 1}) {
        std::vector<uint8_t> value(page_w, 0);
        for (int plane = 0; plane < planes(); ++plane) {
            // The 8 extra bytes hold a marker. The wrapper is told the full buffer size, so it is
            // the row's width, not the size, that has to stop the copy before them.
            std::vector<uint8_t> buffer(static_cast<size_t>(words) * 2 + 8, 0xCD);
            drv_read_row(0, static_cast<int16_t>(y), page_w - 1, static_cast<int16_t>(y),
                         static_cast<int16_t>(plane), buffer.data(), buffer.size());
            for (int x = 0; x < page_w; ++x) {
                int k = x / ppw(), i = x % ppw();
                unsigned word = buffer[2 * k] | buffer[2 * k + 1] << 8;
                // In packed4, pixel 5 is in word 1 at position 1, so bits 4 to 7 hold its colour.
                // In a planar layout pixel 17 is bit 1 of word 1, and each plane read adds one bit
                // of the colour, which is why the value is built up over the plane loop.
                if (GetParam().packed)
                    value[x] = static_cast<uint8_t>((word >> (i * bits)) & mask());
                else
                    value[x] |= static_cast<uint8_t>(((word >> i) & 1) << plane);
            }
            for (size_t b = static_cast<size_t>(words) * 2; b < buffer.size(); ++b)
                EXPECT_EQ(buffer[b], 0xCD) << "byte " << b << " past the row";
        }
        for (int x = 0; x < page_w; ++x) ASSERT_EQ(value[x], pattern(x, y)) << x << "," << y;
    }
}

TEST_P(display_layouts, a_rectangle_read_and_written_back_is_restored) {
    start();
    struct rectangle {
        int16_t x0, y0, x1, y1;
    };
    // Corners may be reversed or lie off the page; the same rectangle goes to the read and to the
    // write, so both must treat it alike.
    const rectangle rows[] = {
        {0, 0, page_w - 1, page_h - 1},  // the whole page
        {0, 5, 15, 5},                   // one aligned word
        {16, 3, 47, 8},                  // aligned, whole words
        {3, 2, 20, 9},                   // unaligned start
        {17, 1, 17, 30},                 // one column
        {5, 10, 62, 12},                 // odd width
        {33, 20, 98, 20},                // ends one short of the right edge
        {40, 30, 20, 10},                // corners given the other way round
        {90, 30, 120, 45},               // partly beyond the page
        {-5, 0, 10, 3},                  // partly left of the page
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1);
        seed_page(1);
        int width = std::abs(r.x1 - r.x0) + 1, height = std::abs(r.y1 - r.y0) + 1;
        // Rows are padded to whole words counted from the rectangle's own left edge, not from the
        // page's words. For x 5 to 62 that is 58 pixels, or 4 words in a planar layout, and three
        // rows make 24 bytes. Parts beyond the page still count towards the size.
        size_t bytes = static_cast<size_t>((width + ppw() - 1) / ppw()) * 2 * height;
        // Eight buffers are enough for the deepest layout, planar8, which uses one per plane.
        std::vector<std::vector<uint8_t>> saved(8, std::vector<uint8_t>(bytes));
        for (int p = 0; p < planes(); ++p)
            drv_read_row(r.x0, r.y0, r.x1, r.y1, static_cast<int16_t>(p), saved[p].data(), bytes);
        // Repaints the whole page between read and write. Afterwards a pixel inside the rectangle
        // must show seed 1 and one outside it seed 2, which catches both a missing pixel and one
        // written too far.
        seed_page(2);
        for (int p = 0; p < planes(); ++p)
            drv_write_row(r.x0, r.y0, r.x1, r.y1, static_cast<int16_t>(p), saved[p].data(), bytes);
        // Puts reversed corners in order. The loops below stay on the page, so the parts of a
        // rectangle that lie outside it are not looked up.
        int left = std::min(r.x0, r.x1), right = std::max(r.x0, r.x1);
        int bottom = std::min(r.y0, r.y1), top = std::max(r.y0, r.y1);
        for (int y = 0; y < page_h; ++y) {
            for (int x = 0; x < page_w; ++x) {
                bool inside = x >= left && x <= right && y >= bottom && y <= top;
                ASSERT_EQ(page().pixel(x, y), pattern(x, y, inside ? 1 : 2)) << x << "," << y;
            }
        }
    }
}

TEST_P(display_layouts, a_short_buffer_takes_only_the_rows_that_fit) {
    start();
    seed_page();
    const size_t row_bytes = static_cast<size_t>((page_w + ppw() - 1) / ppw()) * 2;
    std::vector<uint8_t> buffer(row_bytes * 10, 0xCD);
    // The size given is one byte more than three rows, so a fourth row must not be begun even
    // though a byte of it would fit. The real buffer has ten rows, which keeps an overrun visible
    // in the marker bytes.
    drv_read_row(0, 9, page_w - 1, 0, 0, buffer.data(), row_bytes * 3 + 1);
    for (size_t b = row_bytes * 3; b < buffer.size(); ++b) ASSERT_EQ(buffer[b], 0xCD) << b;
    // Some byte of the first three rows must have changed; otherwise a read that copied nothing
    // would pass as well.
    EXPECT_NE(std::count(buffer.begin(), buffer.begin() + row_bytes * 3, 0xCD),
              static_cast<std::ptrdiff_t>(row_bytes * 3));
}

// Each drawing drawn twice in XOR leaves the page as it was, and once
// changes it by exactly the colour.
TEST_P(display_layouts, drawing_twice_in_xor_restores_the_page) {
    // Circles have to be offered here, or the circle rows would change nothing and fail the count
    // of changed pixels.
    start({"--circles"});
    struct drawing {
        const char* name;
        std::function<void()> draw;
    };
    const drawing rows[] = {
        {"line", [] { drv_line(3, 4, 90, 33); }},
        {"steep line", [] { drv_line(50, 0, 45, 39); }},
        {"line 7777",
         [] {
             // The line pattern stays in force until it is set again, so each patterned drawing
             // puts the solid pattern back for the rows after it.
             drv_set_pattern(0x7777);
             drv_line(0, 2, 99, 38);
             drv_set_pattern(0xFFFF);
         }},
        {"line F0F0",
         [] {
             drv_set_pattern(0xF0F0);
             drv_line(99, 0, 0, 39);
             drv_set_pattern(0xFFFF);
         }},
        {"fill", [] { drv_fill_rect(10, 5, 60, 30); }},
        {"fill reversed", [] { drv_fill_rect(60, 30, 10, 5); }},
        {"plot", [] { drv_plot(7, 7); }},
        {"circle", [] { drv_circle(50, 20, 15); }},
        {"circle past the edges", [] { drv_circle(5, 5, 30); }},
    };
    // Cut to the depth this gives 1, 5 or 0xA5. It must not be 0, because XOR with 0 changes
    // nothing.
    const auto colour = static_cast<int16_t>(0xA5 & mask() ? 0xA5 & mask() : 1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        seed_page();
        const std::vector<uint8_t> before = snapshot();
        drv_set_mode(write_xor);
        drv_set_colour(colour);
        r.draw();
        const std::vector<uint8_t> once = snapshot();
        int changed = 0;
        for (size_t i = 0; i < once.size(); ++i) {
            if (once[i] == before[i]) continue;
            ++changed;
            // Pixels that did not change were skipped above, so this holds just the touched ones
            // to the exact XOR result.
            ASSERT_EQ(once[i], before[i] ^ colour) << "pixel " << i;
        }
        EXPECT_GT(changed, 0);
        r.draw();
        EXPECT_EQ(snapshot(), before);
    }
}

// A window sends again only the rows an operation may have changed: every
// changed pixel lies in the rows taken after it, a drawing takes no more
// rows than it reaches, and changes to what the whole screen shows take
// everything.
TEST_P(display_layouts, every_change_lies_in_the_rows_taken_after_it) {
    // Each operation runs after the pending rows have been emptied, and the page is compared
    // before and after it. The range taken must cover the changes without being much larger than
    // the drawing.
    start({"--circles"});
    std::vector<uint8_t> saved(static_cast<size_t>(page_w) * 2 * 8);
    // The whole palette, as the wrapper reads entries first..last of it.
    std::vector<rgb_entry> colours(256);
    colours[4] = {0x12, 0x34, 0x56};
    colours[5] = {0x78, 0x9A, 0xBC};
    struct operation {
        const char* name;
        std::function<void()> run;
        // The circle ranges include one row of margin on both sides: centre 20 and radius 15 reach
        // rows 5 to 35, and the table says 4 to 36. A range may also run off the page, as -26
        // does.
        int first, last;  // the rows a drawing reaches; -1, -1: everything
    };
    const operation rows[] = {
        {"line", [] { drv_line(3, 4, 90, 33); }, 4, 33},
        {"line drawn upward", [] { drv_line(90, 33, 3, 4); }, 4, 33},
        {"row", [] { drv_line(0, 17, 99, 17); }, 17, 17},
        {"patterned line",
         [] {
             drv_set_pattern(0x7777);
             drv_line(0, 38, 99, 2);
             drv_set_pattern(0xFFFF);
         },
         2, 38},
        {"fill", [] { drv_fill_rect(10, 30, 60, 5); }, 5, 30},
        {"plot", [] { drv_plot(7, 9); }, 9, 9},
        {"circle", [] { drv_circle(50, 20, 15); }, 4, 36},
        {"circle past the edges", [] { drv_circle(5, 5, 30); }, -26, 36},
        {"rows written", [&] { drv_write_row(3, 12, 70, 8, 0, saved.data(), saved.size()); }, 8,
         12},
        {"clear", [] { drv_clear(3); }, -1, -1},
        {"palette", [&] { drv_set_palette(4, 5, colours.data()); }, -1, -1},
        {"zoom", [] { drv_set_zoom(2); }, -1, -1},
        {"view across", [] { drv_set_view_x(5); }, -1, -1},
        {"view up", [] { drv_set_view_y(5); }, -1, -1},
    };
    // Taking the rows also clears the mark of a new page, which would otherwise hide the ranges of
    // the drawings below.
    EXPECT_TRUE(chart_display_take_changed_rows().everything) << "a new page";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        seed_page(1);
        drv_set_mode(write_xor);
        drv_set_colour(static_cast<int16_t>(mask()));
        // Discards whatever has gathered so far, so that the next take reports r.run() alone.
        chart_display_take_changed_rows();
        const std::vector<uint8_t> before = snapshot();
        r.run();
        const changed_rows taken = chart_display_take_changed_rows();
        const std::vector<uint8_t> after = snapshot();
        // Both ends must be negative to mean everything; the circle past the edges starts at -26
        // but ends at 36, and is an ordinary range.
        if (r.first < 0 && r.last < 0) {
            EXPECT_TRUE(taken.everything);
            continue;
        }
        EXPECT_FALSE(taken.everything);
        EXPECT_LE(taken.first, r.first);
        EXPECT_GE(taken.last, r.last);
        // Allows two rows more than the table states. For the line over rows 4 to 33 the
        // difference may be at most 31.
        EXPECT_LE(taken.last - taken.first, r.last - r.first + 2) << "more rows than it reaches";
        for (size_t i = 0; i < after.size(); ++i) {
            const int y = static_cast<int>(i) / page_w;
            if (after[i] == before[i]) continue;
            ASSERT_TRUE(y >= taken.first && y <= taken.last) << "row " << y;
        }
        // A take leaves nothing pending, and an empty range is told by first being greater than
        // last.
        const changed_rows again = chart_display_take_changed_rows();
        EXPECT_TRUE(again.first > again.last && !again.everything) << "taken twice";
    }
    // Several drawings before the rows are taken: the rows of all of them.
    drv_plot(7, 30);
    // The drawings go high, low, then between. A range that kept just the latest drawing would be
    // row 20 and miss both 3 and 30.
    drv_line(0, 3, 99, 5);
    drv_plot(9, 20);
    const changed_rows all = chart_display_take_changed_rows();
    EXPECT_LE(all.first, 3);
    EXPECT_GE(all.last, 30);
}

TEST_P(display_layouts, write_modes_combine_with_the_page) {
    start();
    struct mode_case {
        int16_t mode;
        // Page and colour both lie within the depth, so the results of XOR and OR do too and need
        // no mask.
        int (*expected)(int page, int colour);  // nullptr: the disabled look
    };
    const mode_case rows[] = {
        {write_replace, [](int, int c) { return c; }},
        {write_xor, [](int p, int c) { return p ^ c; }},
        {write_or, [](int p, int c) { return p | c; }},
        {write_disabled, nullptr},
    };
    for (const auto& r : rows) {
        // The middle colour is 1, 6 or 86 for 1, 4 or 8 bits, so a one-bit layout tries colour 1
        // three times.
        for (int colour : {1, mask() / 3 + 1, mask()}) {
            SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " colour " << colour);
            seed_page();
            drv_set_mode(r.mode);
            drv_set_colour(static_cast<int16_t>(colour));
            drv_fill_rect(10, 5, 60, 30);
            int replaced = 0, kept = 0;
            for (int y = 0; y < page_h; ++y) {
                for (int x = 0; x < page_w; ++x) {
                    int p = pattern(x, y), shown = page().pixel(x, y);
                    bool inside = x >= 10 && x <= 60 && y >= 5 && y <= 30;
                    if (!inside) {
                        ASSERT_EQ(shown, p) << x << "," << y;
                    } else if (r.expected) {
                        ASSERT_EQ(shown, r.expected(p, colour)) << x << "," << y;
                    } else {
                        // The disabled look colours some pixels and leaves others. The test does
                        // not fix which, just that no third value appears.
                        ASSERT_TRUE(shown == p || shown == colour) << x << "," << y;
                        // Pixels that already had the drawing colour are left out of both counts,
                        // since replaced and kept look the same there.
                        replaced += shown == colour && p != colour;
                        kept += shown == p && p != colour;
                    }
                }
            }
            // Both counts must be above zero, so neither a solid fill nor a fill that does nothing
            // passes for the disabled look.
            if (!r.expected) {
                EXPECT_GT(replaced, 0);
                EXPECT_GT(kept, 0);
            }
        }
    }
}

// A colour too large for the depth becomes the highest one and is not wrapped: 300 gives 255 at 8
// bits, where keeping the low bits would give 44. The colour just below the top must come through
// unchanged.
TEST_P(display_layouts, colours_are_held_to_the_depth) {
    start();
    drv_clear(0);
    drv_set_mode(write_replace);
    drv_set_colour(300);
    drv_plot(1, 1);
    EXPECT_EQ(page().pixel(1, 1), mask());
    drv_set_colour(static_cast<int16_t>(mask() - 1 > 0 ? mask() - 1 : 0));
    drv_plot(2, 1);
    EXPECT_EQ(page().pixel(2, 1), mask() - 1 > 0 ? mask() - 1 : 0);
}

TEST_P(display_layouts, clear_sets_every_pixel) {
    start();
    seed_page();
    for (int colour : {mask(), 1, 0}) {
        drv_clear(static_cast<int16_t>(colour));
        for (int y = 0; y < page_h; ++y)
            for (int x = 0; x < page_w; ++x) ASSERT_EQ(page().pixel(x, y), colour) << x << "," << y;
    }
}

TEST_P(display_layouts, lines_include_both_ends) {
    start();
    struct line_case {
        int16_t x0, y0, x1, y1;
    };
    // Both directions of the same line are listed, as is a line of a single point, which must
    // still draw one pixel.
    const line_case rows[] = {
        {2, 3, 9, 3}, {9, 3, 2, 3}, {4, 1, 4, 30}, {10, 10, 30, 20}, {30, 20, 10, 10}, {7, 7, 7, 7},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1);
        drv_clear(0);
        drv_set_mode(write_replace);
        drv_set_colour(1);
        drv_line(r.x0, r.y0, r.x1, r.y1);
        EXPECT_EQ(page().pixel(r.x0, r.y0), 1);
        EXPECT_EQ(page().pixel(r.x1, r.y1), 1);
        // One pixel per step along the longer axis, nothing beyond the ends.
        int count = 0;
        for (int y = 0; y < page_h; ++y) {
            for (int x = 0; x < page_w; ++x) {
                if (page().pixel(x, y) == 0) continue;
                ++count;
                EXPECT_TRUE(x >= std::min(r.x0, r.x1) && x <= std::max(r.x0, r.x1) &&
                            y >= std::min(r.y0, r.y1) && y <= std::max(r.y0, r.y1))
                    << x << "," << y;
            }
        }
        // From 10,10 to 30,20 the longer axis has 20 steps, so 21 pixels. A doubled pixel at a
        // step of the slope would raise the count.
        EXPECT_EQ(count, std::max(std::abs(r.x1 - r.x0), std::abs(r.y1 - r.y0)) + 1);
    }
}

// A line of 64 pixels runs through the 16-bit pattern four times, so the expected count is four
// times its set bits: 0x7777 has 12, which makes 48.
TEST_P(display_layouts, patterned_lines_leave_gaps) {
    start();
    struct pattern_case {
        uint16_t pattern;
        int drawn_of_64;
    };
    const pattern_case rows[] = {{0xFFFF, 64}, {0xF0F0, 32}, {0x7777, 48}, {0x0001, 4}};
    for (const auto& r : rows) {
        drv_clear(0);
        drv_set_mode(write_replace);
        drv_set_colour(1);
        drv_set_pattern(r.pattern);
        drv_line(0, 6, 63, 6);
        int drawn = 0;
        // The page was cleared to 0 and the colour is 1, so the sum of the pixels is the number
        // drawn.
        for (int x = 0; x < 64; ++x) drawn += page().pixel(x, 6);
        EXPECT_EQ(drawn, r.drawn_of_64) << std::hex << r.pattern;
    }
}

TEST_P(display_layouts, circles_only_when_offered) {
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        // Starts a new machine on each pass, so the second one does not see the options of the
        // first.
        start(offered ? std::vector<std::string>{"--circles"} : std::vector<std::string>{});
        EXPECT_EQ(driver_draws_circles, offered ? 1 : 0);
        drv_clear(0);
        drv_set_mode(write_replace);
        drv_set_colour(1);
        drv_circle(50, 20, 15);
        // The four outermost points for centre 50,20 and radius 15. Without the option the call is
        // still made, and must leave the page blank.
        const std::pair<int, int> outline[] = {{65, 20}, {35, 20}, {50, 35}, {50, 5}};
        for (auto [x, y] : outline) EXPECT_EQ(page().pixel(x, y), offered ? 1 : 0) << x << "," << y;
        // The centre and a point 10 to its right lie inside the outline and must stay 0, so a
        // filled circle fails.
        EXPECT_EQ(page().pixel(50, 20), 0);
        EXPECT_EQ(page().pixel(60, 20), 0);
    }
}

TEST_P(display_layouts, viewport_and_zoom_arrive) {
    start({"--max-zoom=4"});
    // View positions may be negative and arrive unchanged, while the zoom is held to the stated
    // maximum: 9 becomes 4.
    drv_set_view_x(-3);
    drv_set_view_y(-60);
    drv_set_zoom(2);
    EXPECT_EQ(chart_display().view_x, -3);
    EXPECT_EQ(chart_display().view_y, -60);
    EXPECT_EQ(chart_display().zoom, 2);
    drv_set_zoom(9);
    EXPECT_EQ(chart_display().zoom, 4);
}

TEST_P(display_layouts, the_query_fills_the_display_description) {
    start({"--screen=320x200", "--max-zoom=4", "--scroll=8,4", "--level=3", "--circles"});
    EXPECT_EQ(screen_width, 320);
    EXPECT_EQ(screen_height, 200);
    EXPECT_EQ(picture_width, page_w);
    EXPECT_EQ(picture_height, page_h);
    // This is the depth even for a packed layout, so packed8 reports 8 although its rows travel in
    // a single read; the planes helper above would give 1.
    EXPECT_EQ(plane_count, GetParam().bits);
    EXPECT_EQ(packed_pixels, GetParam().packed ? 1 : 0);
    EXPECT_EQ(pixels_per_word, ppw());
    EXPECT_EQ(colour_count, 1 << GetParam().bits);
    EXPECT_EQ(scroll_step_x, 8);
    EXPECT_EQ(scroll_step_y, 4);
    EXPECT_EQ(max_zoom, 4);
    EXPECT_EQ(driver_level, 3);
    EXPECT_EQ(driver_draws_circles, 1);
}

// The frame the window shows is each screen pixel's page pixel through the
// palette, colour 0 beyond the page: at zoom 1 with the view inside the page
// (the quick path), at odd and even columns and an odd screen width, and
// wherever the view lies or whatever the zoom.
TEST_P(display_layouts, the_frame_shows_each_screen_pixels_page_pixel_through_the_palette) {
    start({"--screen=41x20", "--max-zoom=4"});
    seed_page(3);
    chart_display_state& d = chart_display_for_tests();
    // The three parts of an entry follow different formulas, so swapped channels show up. The
    // second wraps at 256: index 100 gives 300, stored as 44.
    for (int i = 0; i < 256; ++i)
        d.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                                             static_cast<uint8_t>(255 - i)};
    struct view_case {
        int x, y, zoom;
    };
    // With a 41 by 20 screen on a 100 by 40 page, 59,20 is the furthest view still wholly on the
    // page, and 60,0 already shows one column beyond it.
    const view_case views[] = {{0, 0, 1},  {1, 0, 1},  {2, 20, 1},  {59, 20, 1},
                               {58, 3, 1}, {60, 0, 1}, {-3, 0, 1},  {0, -5, 1},
                               {1, 0, 2},  {7, 10, 4}, {90, 30, 2}, {-8, -60, 2}};
    std::vector<uint32_t> frame(41 * 20);
    for (const view_case& v : views) {
        SCOPED_TRACE(::testing::Message() << "view " << v.x << "," << v.y << " zoom " << v.zoom);
        // Set on the display state directly, past the wrappers.
        d.view_x = static_cast<int16_t>(v.x);
        d.view_y = static_cast<int16_t>(v.y);
        d.zoom = static_cast<int16_t>(v.zoom);
        screen_rgba(frame.data());
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 41; ++c) {
                // Page rows count upward and screen rows downward. The top screen row shows page
                // row view y + 19 at any zoom, and zooming repeats pixels from the left and top:
                // with view y 0 and zoom 2, screen rows 0 and 1 both show page row 19.
                const int x = v.x + c / v.zoom, y = v.y + 20 - 1 - r / v.zoom;
                const bool on = x >= 0 && x < page_w && y >= 0 && y < page_h;
                const int i = on ? pattern(x, y, 3) : 0;
                // Off the page the index is 0 and still goes through the palette, so such a pixel
                // is 0xFF0000FF here and not black.
                const uint32_t want = 0xFF000000u | static_cast<uint32_t>(i) << 16 |
                                      static_cast<uint32_t>(i * 3 & 255) << 8 |
                                      static_cast<uint32_t>(255 - i);
                ASSERT_EQ(frame[static_cast<size_t>(r) * 41 + c], want) << c << "," << r;
            }
        // A band of rows alone is those rows of the whole frame.
        for (auto [first, rows] : {std::pair{0, 20}, {5, 7}, {19, 1}, {13, -1}, {0, 0}}) {
            std::vector<uint32_t> band(frame.size(), 0);
            screen_rgba(band.data(), first, rows);
            const int count = rows < 0 ? 20 - first : rows;
            EXPECT_TRUE(
                std::equal(band.begin(), band.begin() + count * 41, frame.begin() + first * 41))
                << "rows " << first << " + " << rows;
            // Zero can stand for untouched because a written pixel has 0xFF in its top byte.
            EXPECT_TRUE(std::all_of(band.begin() + count * 41, band.end(),
                                    [](uint32_t p) { return p == 0; }))
                << "rows " << first << " + " << rows << " wrote past their end";
        }
        // The screen rows that show each band of page rows, and no others.
        for (auto [first, last] :
             {std::pair{0, 39}, {3, 3}, {10, 14}, {-20, 2}, {30, 90}, {5, 4}}) {
            int top = 0, bottom = 0;
            // With view y 0 and zoom 2, page rows 10 to 14 are on screen rows 10 to 19. When the
            // band is not in view, or is empty like 5, 4, the result must hold no screen row, so
            // top has to lie below bottom on the screen.
            screen_rows_showing(first, last, top, bottom);
            for (int r = 0; r < 20; ++r) {
                const int y = v.y + 20 - 1 - r / v.zoom;
                EXPECT_EQ(r >= top && r <= bottom, y >= first && y <= last)
                    << "page rows " << first << ".." << last << ", screen row " << r;
            }
        }
    }
}

// The flags given beside each option must agree with it, since the helpers work out masks, word
// sizes and plane counts from them and not from the display.
INSTANTIATE_TEST_SUITE_P(layouts, display_layouts,
                         ::testing::Values(layout_case{"--layout=packed8", 8, true},
                                           layout_case{"--layout=packed4", 4, true},
                                           layout_case{"--layout=planar1", 1, false},
                                           layout_case{"--layout=planar4", 4, false},
                                           layout_case{"--layout=planar8", 8, false}),
                         layout_name);

// No options are passed, so these are the values a machine has before a test asks for anything
// else.
TEST(display_defaults, a_bare_machine_is_640_by_480_packed8_zoom_8_level_2) {
    install_test_machine();
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    EXPECT_EQ(picture_width, 640);
    EXPECT_EQ(picture_height, 480);
    EXPECT_EQ(plane_count, 8);
    EXPECT_EQ(packed_pixels, 1);
    EXPECT_EQ(max_zoom, 8);
    EXPECT_EQ(driver_level, 2);
    EXPECT_EQ(driver_draws_circles, 0);
}

}  // namespace
