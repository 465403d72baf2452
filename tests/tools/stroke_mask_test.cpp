// Disc lines in one colour and replace mode are gathered and painted row by
// row: they must paint exactly the pixels of their dabs painted one by one.
// The dabs one by one are drawn in OR mode onto an empty page, where what
// they leave is the union of their pixels.
#include "tools/stroke_mask.h"

#include <gtest/gtest.h>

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
