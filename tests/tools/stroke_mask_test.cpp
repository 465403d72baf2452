// Disc lines in one colour and replace mode are gathered and painted row by
// row: they must paint exactly the pixels of their dabs painted one by one.
// The dabs one by one are drawn in OR mode onto an empty page, where what
// they leave is the union of their pixels.
#include "tools/stroke_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/palette.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_engine.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/random_numbers.h"

namespace {

struct stroke_case {
    const char* what;
    int16_t radius;
    int16_t x0, y0, x1, y1;
    bool sprayed;
};

const stroke_case cases[] = {
    {"a point", 5, 100, 100, 100, 100, false},
    {"radius 0", 0, 10, 10, 200, 73, false},
    {"radius 1", 1, 300, 20, 280, 400, false},
    {"shallow", 5, 20, 30, 600, 90, false},
    {"steep", 7, 500, 470, 470, 10, false},
    {"diagonal", 10, 0, 0, 479, 479, false},
    {"over the left and bottom edges", 12, -40, -30, 200, 100, false},
    {"over the right and top edges", 9, 600, 400, 700, 520, false},
    {"wholly outside", 5, -100, -100, -50, 300, false},
    {"rows of several words", 70, 100, 200, 540, 260, false},
    {"sprayed", 4, 50, 300, 500, 200, true},
    // Dabs one pixel apart along a row or down a column are added as runs.
    {"along a row", 6, 30, 200, 400, 200, false},
    {"down a column", 6, 300, 20, 300, 450, false},
    {"nearly along a row", 8, 600, 100, 40, 117, false},
    {"nearly down a column", 8, 200, 460, 213, 15, false},
    {"down a column over the top and bottom edges", 10, 320, -30, 322, 520, false},
    {"along a row over the left and right edges", 10, -25, 240, 700, 243, false},
    {"down a column at the left edge", 12, 3, 50, 5, 400, false},
    {"down a column at the right edge", 12, 636, 400, 634, 60, false},
    {"down a column, largest radius looked up whole", 31, 100, 40, 110, 440, false},
    {"down a column, radius beyond that", 32, 500, 40, 490, 440, false},
};

pixel_set union_of_dabs(const stroke_case& c) {
    drv_clear(0);
    drv_set_mode(write_or);
    drv_set_colour(255);
    seed_random(7);
    EXPECT_FALSE(stroke_mask_usable(c.x0, c.y0, c.x1, c.y1));
    brush_line(c.x0, c.y0, c.x1, c.y1, brush_disc, 2);
    return painting_test::painted_page();
}

class stroke_mask_test : public painting_test {
protected:
    void check_cases() {
        for (const stroke_case& c : cases) {
            SCOPED_TRACE(c.what);
            brush_size = c.radius;
            drawing_flags = c.sprayed ? flag_spray : 0;
            spray_radius = 20;
            spray_density = 4;
            drv_set_pattern(0xFFFF);
            pixel_set expected = union_of_dabs(c);
            drv_clear(7);
            drv_set_mode(write_replace);
            drv_set_colour(9);
            seed_random(7);
            ASSERT_TRUE(stroke_mask_usable(c.x0, c.y0, c.x1, c.y1));
            brush_line(c.x0, c.y0, c.x1, c.y1, brush_disc, 2);
            int wrong = 0;
            for (int y = 0; y < picture_height; ++y)
                for (int x = 0; x < picture_width; ++x)
                    wrong += pixel(x, y) != (expected.count({x, y}) ? 9 : 7);
            EXPECT_EQ(wrong, 0);
        }
    }
};

TEST_F(stroke_mask_test, PaintsTheUnionOfItsDabs) {
    check_cases();
}

TEST_F(stroke_mask_test, PaintsTheUnionOfItsDabsOnAPlanarDisplay) {
    install_test_machine({"--layout=planar4"});
    ASSERT_TRUE(init_display());
    check_cases();
}

// Dabs handed to the mask in any order, as spray and the lines' ends give
// them: dabs two pixels apart, runs that turn a corner or go back over
// themselves, and outlines beside discs. The mask paints the union of the
// same dabs drawn one by one.
TEST_F(stroke_mask_test, DabsInAnyOrderPaintTheUnionOfTheirPixels) {
    struct dab {
        int16_t x, y;
        bool moving;
    };
    const std::vector<std::pair<const char*, std::vector<dab>>> sequences = {
        {"two pixels apart along a row", {{100, 100, true}, {102, 100, true}, {104, 100, true}}},
        {"two pixels apart down a column", {{100, 100, true}, {100, 102, true}, {100, 98, true}}},
        {"a gap after a run along a row", {{100, 100, true}, {101, 100, true}, {103, 100, true}}},
        {"a gap after a run down a column", {{60, 90, true}, {60, 89, true}, {60, 87, true}}},
        {"a run that turns a corner",
         {{50, 50, true}, {51, 50, true}, {52, 50, true}, {52, 51, true}, {52, 52, true}}},
        {"back over itself", {{80, 80, true}, {81, 80, true}, {80, 80, true}, {79, 80, true}}},
        {"a disc after an outline beside it", {{200, 200, true}, {201, 200, false}}},
        {"an outline after a disc beside it", {{200, 200, false}, {200, 201, true}}},
        {"a disc then an outline on it", {{300, 100, false}, {300, 100, true}}},
        {"an outline then a disc on it", {{300, 100, true}, {300, 100, false}}},
    };
    brush_size = 9;
    drawing_flags = 0;
    drv_set_pattern(0xFFFF);
    for (const auto& [what, dabs] : sequences) {
        SCOPED_TRACE(what);
        drv_clear(0);
        drv_set_mode(write_or);
        drv_set_colour(255);
        for (const dab& d : dabs)
            dab_brush(d.x, d.y, d.moving ? int16_t{1} : int16_t{0}, 0, brush_disc);
        const pixel_set expected = painted_page();
        drv_clear(0);
        drv_set_mode(write_replace);
        ASSERT_TRUE(stroke_mask_usable(0, 0, 0, 0));
        for (const dab& d : dabs) stroke_mask_dab(d.x, d.y, d.moving);
        stroke_mask_paint();
        EXPECT_EQ(painted_page(), expected);
    }
}

// Every pixel of the picture, bottom row first.
std::vector<uint8_t> picture_pixels() {
    std::vector<uint8_t> out;
    const chart_page& page = chart_display().page;
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) out.push_back(page.pixel(x, y));
    return out;
}

// How many pixels two pictures differ in.
int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

// Unsprayed lines keep only their points: for radii the brush offers, and
// every direction, the rows found from the discs are the union of the dabs,
// clipped at each edge of the picture. The discs of every radius allow it.
TEST_F(stroke_mask_test, LinesOfEachRadiusPaintTheUnionOfTheirDabs) {
    struct line {
        int16_t x0, y0, x1, y1;
    };
    const line lines[] = {
        {320, 240, 320, 240},                        // a point
        {320, 240, 321, 240},                        // one step
        {320, 240, 320, 239}, {100, 100, 520, 140},  // shallow, right and up
        {520, 400, 100, 380},                        // shallow, left and down
        {300, 60, 340, 420},                         // steep
        {360, 420, 330, 60},                         // steep, the other way
        {100, 50, 500, 450},                         // diagonal
        {-20, 470, 660, 10},                         // across all four edges
        {5, 240, 634, 240},                          // along a row near both side edges
        {320, 3, 320, 476},                          // down a column near the top and bottom
    };
    drawing_flags = 0;
    drv_set_pattern(0xFFFF);
    drv_set_mode(write_replace);
    for (int radius = 0; radius <= 127; ++radius) {
        brush_size = static_cast<int16_t>(radius);
        ASSERT_TRUE(stroke_mask_usable(0, 0, 0, 0));
        EXPECT_TRUE(stroke_mask_path_usable()) << "radius " << radius;
    }
    for (int radius : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 21, 31, 32, 33, 64, 127}) {
        brush_size = static_cast<int16_t>(radius);
        for (const line& l : lines) {
            SCOPED_TRACE(::testing::Message() << "radius " << radius << ", " << l.x0 << "," << l.y0
                                              << " to " << l.x1 << "," << l.y1);
            auto draw = [&](int16_t mode) {
                drv_clear(0);
                drv_set_mode(mode);
                drv_set_colour(255);
                // OR: the dabs one by one; replace: only the line's points.
                EXPECT_EQ(stroke_mask_usable(l.x0, l.y0, l.x1, l.y1), mode == write_replace);
                brush_line(l.x0, l.y0, l.x1, l.y1, brush_disc, 2);
                return picture_pixels();
            };
            const std::vector<uint8_t> dabs = draw(write_or);
            ASSERT_EQ(differing(draw(write_replace), dabs), 0);
        }
    }
}

// A key stops the line where it stopped the dabs one by one: the end's
// disc where the line had got to.
TEST_F(stroke_mask_test, AKeyStopsTheLineWhereItStoppedTheDabs) {
    brush_size = 6;
    drawing_flags = 0;
    drv_set_pattern(0xFFFF);
    for (int polls : {0, 1, 2, 7, 40, 399}) {
        SCOPED_TRACE(::testing::Message() << "a key after " << polls << " polls");
        auto draw = [&](int16_t mode) {
            drv_clear(0);
            drv_set_mode(mode);
            drv_set_colour(255);
            bios_keyboard_reset();
            player_.play({wait_polls(polls), type_key(bios_key('a', 0x1E))});
            brush_line(50, 60, 600, 300, brush_disc, 2);
            return picture_pixels();
        };
        const std::vector<uint8_t> dabs = draw(write_or);
        EXPECT_EQ(differing(draw(write_replace), dabs), 0);
        EXPECT_EQ(dabs[300 * picture_width + 600], 0);  // stopped short of the end
    }
}

TEST_F(stroke_mask_test, IsLeftAsideWhereRowsWouldPaintOtherPixels) {
    brush_size = 5;
    drawing_flags = 0;
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    EXPECT_TRUE(stroke_mask_usable(10, 10, 100, 100));
    drv_set_pattern(0xF0F0);  // rest dabs are patterned rows
    EXPECT_FALSE(stroke_mask_usable(10, 10, 100, 100));
    drv_set_pattern(0xFFFF);
    drv_set_mode(write_xor);  // a preview: overlapping dabs cancel
    EXPECT_FALSE(stroke_mask_usable(10, 10, 100, 100));
    drv_set_mode(write_replace);
    drawing_flags = flag_colour_step;
    colour_1 = range_first;  // the colour changes along the line
    EXPECT_FALSE(stroke_mask_usable(10, 10, 100, 100));
    drawing_flags = 0;
    EXPECT_FALSE(stroke_mask_usable(10, 10, 30000, 100));  // dabs whose rows wrap
    brush_size = 200;
    EXPECT_FALSE(stroke_mask_usable(10, 10, 100, 100));
}

}  // namespace
