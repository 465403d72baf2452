// Stamp pixels: mirrors and turns in their order, and scaled cells.
#include "tools/stamp_mapping.h"

#include "tests/tools/painting_fixture.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"

namespace {

struct mapping_case {
    const char* name;
    int16_t flags, orientation;
    int16_t u, v;
    int16_t expected_u, expected_v;
    friend std::ostream& operator<<(std::ostream& out, const mapping_case& c) {
        return out << c.name;
    }
};

class stamp_mapping : public ::testing::TestWithParam<mapping_case> {};

// A stamp of 4 by 3; each expectation worked by hand from the mapping rules.
TEST_P(stamp_mapping, MapsTheStampPixel) {
    const mapping_case& c = GetParam();
    stamp_width = 4;
    stamp_height = 3;
    stamp_scaled = 0;
    drawing_flags = c.flags;
    stamp_orientation = c.orientation;
    stamp_point p = map_stamp_point(c.u, c.v);
    EXPECT_EQ(p.u, c.expected_u);
    EXPECT_EQ(p.v, c.expected_v);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, stamp_mapping,
    ::testing::Values(mapping_case{"plain", 0, 0, 1, 2, 1, 2},
                      mapping_case{"mirror_horizontal", flag_mirror_horizontal, 0, 1, 2, 2, 2},
                      mapping_case{"mirror_vertical", flag_mirror_vertical, 0, 1, 2, 1, 0},
                      mapping_case{"half_turn", 0, 4, 1, 2, 2, 0},
                      // (u, v) -> (v, W - u - 1)
                      mapping_case{"quarter_turn_2", 0, 2, 1, 2, 2, 2},
                      mapping_case{"quarter_turn_2_corner", 0, 2, 0, 0, 0, 3},
                      // (u, v) -> (H - v - 1, u)
                      mapping_case{"quarter_turn_8", 0, 8, 1, 2, 0, 1},
                      mapping_case{"quarter_turn_8_corner", 0, 8, 3, 0, 2, 3},
                      // bit 2 first: (1, 2) -> (2, 2), then bit 8: (3 - 2 - 1, 2) = (0, 2)
                      mapping_case{"both_quarter_turns", 0, 2 | 8, 1, 2, 0, 2},
                      mapping_case{"both_quarter_turns_origin", 0, 2 | 8, 0, 0, -1, 0},
                      // mirrors before the half turn cancel it
                      mapping_case{"mirrors_and_half_turn",
                                   flag_mirror_horizontal | flag_mirror_vertical, 4, 1, 2, 1, 2}),
    [](const auto& c) { return std::string(c.param.name); });

class stamp_cells : public painting_test {
protected:
    void SetUp() override {
        painting_test::SetUp();
        drv_set_mode(write_replace);
        drv_set_colour(9);
    }
};

TEST_F(stamp_cells, UnscaledPixelsLandAtTheOriginPlusTheirPlace) {
    stamp_width = 4;
    stamp_height = 3;
    plot_stamp_pixel(100, 50, 3, 2);
    plot_stamp_pixel(0, 0, 0, 0);
    // Outside the picture nothing is plotted.
    plot_stamp_pixel(-5, -5, 1, 1);
    plot_stamp_pixel(639, 479, 3, 2);
    EXPECT_EQ(painted(), (pixel_set{{103, 52}, {0, 0}}));
}

TEST_F(stamp_cells, ScaledUpAPixelBecomesABlock) {
    stamp_width = 2;
    stamp_height = 2;
    stamp_scaled = 1;
    stamp_scaled_width = 6;
    stamp_scaled_height = 6;
    // u = 1 maps to 1 * 6 / 2 = 3 and u + 1 to 6: the block [3, 6) on both axes.
    plot_stamp_pixel(100, 100, 1, 1);
    pixel_set expected;
    for (int y = 103; y < 106; ++y)
        for (int x = 103; x < 106; ++x) expected.insert({x, y});
    EXPECT_EQ(painted(), expected);
}

TEST_F(stamp_cells, ScaledDownSomePixelsVanish) {
    stamp_width = 4;
    stamp_height = 4;
    stamp_scaled = 1;
    stamp_scaled_width = 2;
    stamp_scaled_height = 2;
    // u = 0 and 1 both map to 0: an empty cell. u = 1 -> 0, u = 2 -> 1: one pixel.
    plot_stamp_pixel(100, 100, 0, 0);
    EXPECT_TRUE(painted().empty());
    plot_stamp_pixel(100, 100, 1, 1);
    EXPECT_EQ(painted(), (pixel_set{{100, 100}}));
    // Over a 4 by 4 stamp exactly the 2 by 2 scaled area is covered.
    for (int16_t v = 0; v < 4; ++v)
        for (int16_t u = 0; u < 4; ++u) plot_stamp_pixel(200, 200, u, v);
    pixel_set expected = {{100, 100}, {200, 200}, {201, 200}, {200, 201}, {201, 201}};
    EXPECT_EQ(painted(), expected);
}

TEST_F(stamp_cells, ScaledCellsAreClampedToThePicture) {
    stamp_width = 1;
    stamp_height = 1;
    stamp_scaled = 1;
    stamp_scaled_width = 10;
    stamp_scaled_height = 10;
    plot_stamp_pixel(635, -5, 0, 0);
    pixel_set expected;
    for (int y = 0; y < 5; ++y)
        for (int x = 635; x < 640; ++x) expected.insert({x, y});
    EXPECT_EQ(painted(), expected);
}

TEST_F(stamp_cells, StampDabsPaintOneInKAlongAStroke) {
    // k = (8 + 8) / 4 = 4: the count runs 1, 2, 3, 4 -> paint, and again.
    stamp_width = 8;
    stamp_height = 8;
    brush_size = 4;
    stamp_spacing_count = 0;
    int painted_dabs = 0;
    for (int i = 0; i < 12; ++i) {
        dab_brush(100, 100, 1, 0, brush_stamp_opaque);
        if (stamp_spacing_count == 0) ++painted_dabs;
    }
    EXPECT_EQ(painted_dabs, 3);
    EXPECT_EQ(stamp_spacing(), 4);
}

TEST_F(stamp_cells, APreviewDabLeavesTheStrokesSpacingAsItWas) {
    stamp_width = 8;
    stamp_height = 8;
    brush_size = 4;
    stamp_spacing_count = 0;
    dab_brush(100, 100, 1, 0, brush_stamp_opaque);
    dab_brush(100, 100, 1, 0, brush_stamp_opaque);
    stamp_scaled = 0;
    dab_whole_brush(300, 300, brush_stamp_transparent);
    dab_whole_brush(300, 300, brush_stamp_opaque, 4);  // shown scaled to 4 by 4
    EXPECT_EQ(stamp_spacing_count, 2);
    EXPECT_EQ(stamp_scaled, 0);
    // The stroke paints on its fourth dab, as it would have without the preview.
    dab_brush(100, 100, 1, 0, brush_stamp_opaque);
    EXPECT_EQ(stamp_spacing_count, 3);
    dab_brush(100, 100, 1, 0, brush_stamp_opaque);
    EXPECT_EQ(stamp_spacing_count, 0);
}

}  // namespace
