// The brush engine: the random generator, spray offsets, brush lines with
// colour stepping and spray, circles and the dab shapes.
#include "tools/brush_engine.h"

#include <cmath>
#include <cstdlib>

#include "core/palette.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/circles.h"
#include "tools/random_numbers.h"
#include "tools/spray.h"

namespace {

// The state runs on from call to call, so one seeding covers a whole row of values. For seed 1 the
// first step gives 1103515245 + 12345 = 1103527590, and dividing by 65536 leaves 16838.
TEST(RandomNumbers, FollowTheClassicLibrarySequence) {
    // Values of the C standard's example generator, worked out separately.
    seed_random(1);
    const int16_t from_one[] = {16838, 5758, 10113, 17515, 31051};
    for (int16_t v : from_one) EXPECT_EQ(next_random(), v);
    seed_random(7);
    const int16_t from_seven[] = {19564, 9806, 10868};
    for (int16_t v : from_seven) EXPECT_EQ(next_random(), v);
}

TEST(RandomNumbers, StayWithinFifteenBits) {
    seed_random(12345);
    for (int i = 0; i < 100000; ++i) {
        int16_t v = next_random();
        // The result is a signed 16-bit value, so a generator that let bit 15 through would show
        // up here as a negative number.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, random_max);
    }
}

// Both extremes start at 0, so they move only when an offset really falls on that side. Radius 1
// is checked against its bounds alone; the fixed seed makes the check for both signs at 20 and 300
// repeatable.
TEST(SprayOffset, NeverLeavesTheRadiusAndRadiusZeroIsExact) {
    seed_random(3);
    for (int16_t r : {int16_t{0}, int16_t{1}, int16_t{20}, int16_t{300}}) {
        int lowest = 0, highest = 0;
        for (int i = 0; i < 20000; ++i) {
            int16_t o = spray_offset(r);
            ASSERT_LE(std::abs(o), r);
            lowest = std::min<int>(lowest, o);
            highest = std::max<int>(highest, o);
        }
        if (r == 0) {
            EXPECT_EQ(lowest, 0);
            EXPECT_EQ(highest, 0);
        } else if (r >= 20) {
            // Spread both ways around the path.
            EXPECT_LT(lowest, 0);
            EXPECT_GT(highest, 0);
        }
    }
}

// The base SetUp runs first, then the drawing state is chosen: replace mode, the current colour 1,
// and a pattern with all sixteen bits set so that no dab has gaps. A test that changes colour_1
// later has to pass it to the driver again.
class brush_engine_test : public painting_test {
protected:
    void SetUp() override {
        painting_test::SetUp();
        drv_set_mode(write_replace);
        drv_set_colour(colour_1);
        drv_set_pattern(0xFFFF);
    }
};

// Worked by hand from the 4-connected walk: each diagonal step adds the
// corner pixel on the major axis first.
TEST_F(brush_engine_test, PixelLineIsFourConnected) {
    brush_line(10, 10, 14, 12, brush_pixel, 2);
    pixel_set expected = {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {13, 12}, {14, 12}};
    EXPECT_EQ(painted(), expected);
}

TEST_F(brush_engine_test, LinesOfEveryDirectionCoverEndsWithDxPlusDyPlusOnePixels) {
    struct line_case {
        int x0, y0, x1, y1;
    };
    const line_case cases[] = {{100, 100, 130, 110}, {100, 100, 70, 150}, {100, 100, 100, 60},
                               {100, 100, 41, 100},  {100, 100, 80, 80},  {100, 100, 133, 81}};
    for (const line_case& c : cases) {
        // The cases share one page, so the previous line has to go before the pixels are counted.
        chart_display_for_tests().page.clear(0);
        brush_line(int16_t(c.x0), int16_t(c.y0), int16_t(c.x1), int16_t(c.y1), brush_pixel, 2);
        pixel_set got = painted();
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        // A 4-connected path moves one pixel along one axis at a time, so its length is fixed:
        // 100,100 to 130,110 takes 30 + 10 steps plus the start, 41 pixels. A diagonal shortcut
        // would give fewer, a detour more.
        EXPECT_EQ(got.size(), std::abs(c.x1 - c.x0) + std::abs(c.y1 - c.y0) + 1u);
        EXPECT_TRUE(got.count({c.x0, c.y0}));
        EXPECT_TRUE(got.count({c.x1, c.y1}));
        // Every pixel lies within one pixel of the ideal line.
        double dx = c.x1 - c.x0, dy = c.y1 - c.y0, len = std::sqrt(dx * dx + dy * dy);
        for (auto [x, y] : got) {
            // The cross product with the line's direction, divided by its length, is the
            // perpendicular distance. On the first line pixel 101,100 gives |1 * 10 - 0 * 30| /
            // 31.6, about 0.32. No case has equal ends, so len is not zero.
            double distance = std::abs((x - c.x0) * dy - (y - c.y0) * dx) / len;
            EXPECT_LT(distance, 1.0) << x << "," << y;
        }
    }
}

TEST_F(brush_engine_test, LineFromAPointToItselfIsOneDab) {
    brush_line(50, 60, 50, 60, brush_pixel, 2);
    EXPECT_EQ(painted(), (pixel_set{{50, 60}}));
}

TEST_F(brush_engine_test, AWaitingKeyStopsALineWithAnEndDabAndKeepsTheKey) {
    bios_push_key(bios_key('a', 0x1E));
    brush_line(10, 10, 200, 10, brush_pixel, 2);
    // Only the two dabs at rest at the start: the key was there before the first step.
    EXPECT_EQ(painted(), (pixel_set{{10, 10}}));
    // The line looks at the key without taking it, so the caller can still read it and act on it.
    EXPECT_FALSE(bios_buffer_empty());
}

// `steps` says whether the colour should advance at all under these flags and this range; the
// stream operator makes googletest print the case name instead of raw bytes.
struct stepping_case {
    const char* name;
    int16_t flags, colour, first, last;
    bool steps;
    friend std::ostream& operator<<(std::ostream& out, const stepping_case& c) {
        return out << c.name;
    }
};

class colour_stepping : public brush_engine_test,
                        public ::testing::WithParamInterface<stepping_case> {};

TEST_P(colour_stepping, StepsEveryTwoDabsInsideTheRangeOnly) {
    const stepping_case& c = GetParam();
    drawing_flags = c.flags;
    range_first = c.first;
    range_last = c.last;
    colour_1 = c.colour;
    // SetUp already gave the driver the old colour, so the new one must be passed on before the
    // line starts.
    drv_set_colour(colour_1);
    const int length = 9;
    brush_line(20, 30, int16_t(20 + length), 30, brush_pixel, 2);
    // Number of colours in the range, both ends included: 5 to 7 makes 3.
    int size = c.last - c.first + 1;
    for (int i = 0; i <= length; ++i) {
        // Dab i follows i + 1 counted dabs, the end dab at rest follows `length`.
        int counted = i < length ? i + 1 : length;
        int expected = c.colour;
        // The colour advances after two counted dabs and wraps inside the range. Starting at 6 in
        // 5 to 7, dab 0 has counted 1 and stays 6; dab 1 has counted 2, giving 5 + (1 + 1) % 3 =
        // 7; dab 3 has counted 4, giving 5 + (1 + 2) % 3 = 5. The last dab, 9, reuses the count of
        // dab 8.
        if (c.steps) expected = c.first + (c.colour - c.first + counted / 2) % size;
        EXPECT_EQ(pixel(20 + i, 30), expected) << "dab " << i;
    }
}

// Starting on the last colour forces the wrap at the first step, 7 to 5. Colours 20 and 4 lie on
// either side of the range and must stay as they are, and "off" has a colour inside the range so
// that the missing flag alone prevents stepping.
INSTANTIATE_TEST_SUITE_P(
    Cases, colour_stepping,
    ::testing::Values(stepping_case{"inside", flag_colour_step, 6, 5, 7, true},
                      stepping_case{"wraps_from_last", flag_colour_step, 7, 5, 7, true},
                      stepping_case{"outside", flag_colour_step, 20, 5, 7, false},
                      stepping_case{"below", flag_colour_step, 4, 5, 7, false},
                      stepping_case{"off", 0, 6, 5, 7, false}),
    [](const auto& c) { return std::string(c.param.name); });

// With no radius the scattered dabs all land on the path, so the result must be the same seven
// pixels as the unsprayed line above.
TEST_F(brush_engine_test, SprayOfRadiusZeroDabsExactlyOnThePath) {
    drawing_flags = flag_spray;
    spray_radius = 0;
    spray_density = 4;
    brush_line(10, 10, 14, 12, brush_pixel, 2);
    pixel_set expected = {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {13, 12}, {14, 12}};
    EXPECT_EQ(painted(), expected);
}

TEST_F(brush_engine_test, SprayScattersDabsWithinTheRadius) {
    drawing_flags = flag_spray;
    spray_radius = 6;
    spray_density = 8;
    seed_random(99);
    brush_line(100, 100, 160, 100, brush_pixel, 2);
    pixel_set got = painted();
    // The bare path from 100 to 160 is 61 pixels, so more than that proves dabs landed beside it.
    // The bounds below are the ends widened by the radius: 100 - 6 = 94 and 160 + 6 = 166.
    EXPECT_GT(got.size(), 61u);
    for (auto [x, y] : got) {
        EXPECT_LE(std::abs(y - 100), 6);
        EXPECT_GE(x, 94);
        EXPECT_LE(x, 166);
    }
}

// An xor page shows how often a pixel was hit: an even number of plots cancels out, while replace
// mode leaves the single pixel. Together the two halves rule out both no plot and one plot. No
// clearing is needed between them because the first leaves the page empty.
TEST_F(brush_engine_test, CircleOfRadiusZeroPlotsTheCentreTwice) {
    drv_set_mode(write_xor);
    draw_circle(40, 40, 0, circle_outline);
    EXPECT_TRUE(painted().empty());
    drv_set_mode(write_replace);
    draw_circle(40, 40, 0, circle_outline);
    EXPECT_EQ(painted(), (pixel_set{{40, 40}}));
}

TEST_F(brush_engine_test, CircleOfRadiusOneVisitsTheFourNeighbours) {
    draw_circle(40, 40, 1, circle_outline);
    EXPECT_EQ(painted(), (pixel_set{{40, 41}, {40, 39}, {41, 40}, {39, 40}}));
}

// The outline may stray less than one pixel from the true radius. For the disc, pixels up to r - 1
// must be set and those from r + 1 on must be clear; the ring between is left to rounding, except
// that the disc must contain its own outline. With r = 5 the corner 205,205 is 7.07 away and so
// must stay empty.
TEST_F(brush_engine_test, CircleOutlineHugsTheRadiusAndTheDiscFillsIt) {
    for (int16_t r : {int16_t{2}, int16_t{5}, int16_t{17}, int16_t{60}}) {
        SCOPED_TRACE(r);
        chart_display_for_tests().page.clear(0);
        draw_circle(200, 200, r, circle_outline);
        pixel_set outline = painted();
        for (auto [x, y] : outline) {
            double d = std::hypot(x - 200, y - 200);
            EXPECT_LT(std::abs(d - r), 1.0) << x << "," << y;
        }
        chart_display_for_tests().page.clear(0);
        draw_circle(200, 200, r, circle_rows);
        pixel_set disc = painted();
        for (auto p : outline) EXPECT_TRUE(disc.count(p));
        for (int y = 200 - r; y <= 200 + r; ++y) {
            for (int x = 200 - r; x <= 200 + r; ++x) {
                double d = std::hypot(x - 200, y - 200);
                if (d <= r - 1.0) {
                    EXPECT_TRUE(disc.count({x, y})) << x << "," << y;
                }
                if (d >= r + 1.0) {
                    EXPECT_FALSE(disc.count({x, y})) << x << "," << y;
                }
            }
        }
    }
}

// The second drawing cancels the first only if both hit the same pixels equally often. That is
// what lets an xor outline be removed by drawing it again.
TEST_F(brush_engine_test, DrawnTwiceInXorACircleOutlineLeavesNothing) {
    drv_set_mode(write_xor);
    for (int16_t r : {int16_t{3}, int16_t{10}, int16_t{33}}) {
        draw_circle(300, 200, r, circle_outline);
        draw_circle(300, 200, r, circle_outline);
    }
    EXPECT_TRUE(painted().empty());
}

// Not a fixture test, because the machine has to be installed with its own option. init_display
// comes after the installation, and the flag is checked first so that the comparison cannot pass
// through the program's own circle code.
TEST(DriverCircles, ServeTheOutlineWhenOffered) {
    install_test_machine({"--circles"});
    ASSERT_TRUE(init_display());
    ASSERT_EQ(driver_draws_circles, 1);
    drv_set_mode(write_replace);
    pixel_set expected;
    // The driver's own circle, drawn straight into the page.
    chart_display_for_tests().page.clear(0);
    chart_draw_circle(100, 100, 10);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (chart_display().page.pixel(x, y) != 0) expected.insert({x, y});
    // Two empty pages would compare equal, so the reference circle must have left something.
    EXPECT_FALSE(expected.empty());
    chart_display_for_tests().page.clear(0);
    draw_circle(100, 100, 10, circle_outline);
    EXPECT_EQ(painting_test::painted_page(), expected);
}

// One dab with its direction of movement, dx and dy, where 0, 0 means at rest. Size 2 reaches two
// pixels to each side of the centre, so the shapes span 48 to 52, five pixels.
struct dab_case {
    const char* name;
    int16_t shape, dx, dy;
    pixel_set expected;  // around (50, 50) with brush size 2
    friend std::ostream& operator<<(std::ostream& out, const dab_case& c) { return out << c.name; }
};

class dab_shapes : public brush_engine_test, public ::testing::WithParamInterface<dab_case> {};

TEST_P(dab_shapes, PaintTheirTableShape) {
    brush_size = 2;
    dab_brush(50, 50, GetParam().dx, GetParam().dy, GetParam().shape);
    EXPECT_EQ(painted(), GetParam().expected);
}

// Both corners are included, so equal coordinates give a bar one pixel thick: 48,50 to 52,50 is
// five pixels.
pixel_set square(int x0, int y0, int x1, int y1) {
    pixel_set s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

// A moving square is expected to paint just its leading edges: going right, the column x = 52; at
// rest, all 25 pixels. "none" and the undefined shape 999 must leave the page empty.
INSTANTIATE_TEST_SUITE_P(
    Shapes, dab_shapes,
    ::testing::Values(dab_case{"pixel", brush_pixel, 0, 0, {{50, 50}}},
                      dab_case{"none", brush_none, 0, 0, {}},
                      dab_case{"horizontal_bar", brush_horizontal_bar, 0, 0,
                               square(48, 50, 52, 50)},
                      dab_case{"vertical_bar", brush_vertical_bar, 0, 0, square(50, 48, 50, 52)},
                      dab_case{"rising",
                               brush_rising_diagonal,
                               0,
                               0,
                               {{48, 48}, {49, 49}, {50, 50}, {51, 51}, {52, 52}}},
                      dab_case{"falling",
                               brush_falling_diagonal,
                               0,
                               0,
                               {{48, 52}, {49, 51}, {50, 50}, {51, 49}, {52, 48}}},
                      dab_case{"square_at_rest", brush_square, 0, 0, square(48, 48, 52, 52)},
                      dab_case{"square_moving_right", brush_square, 1, 0, square(52, 48, 52, 52)},
                      dab_case{"square_moving_down_left", brush_square, -1, -1,
                               [] {
                                   // Moving down and left leads with two edges, the left column
                                   // and the bottom row (y counts upwards). They share the corner
                                   // 48,48, which the set keeps once: 5 + 5 - 1 = 9 pixels.
                                   pixel_set s = square(48, 48, 48, 52);
                                   pixel_set b = square(48, 48, 52, 48);
                                   s.insert(b.begin(), b.end());
                                   return s;
                               }()},
                      dab_case{"unknown", 999, 0, 0, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(brush_engine_test, StarAndCrossCombineTheirLines) {
    brush_size = 3;
    dab_brush(50, 50, 0, 0, brush_cross);
    pixel_set cross = painted();
    EXPECT_EQ(cross.size(), 13u);
    chart_display_for_tests().page.clear(0);
    dab_brush(50, 50, 0, 0, brush_star);
    pixel_set star = painted();
    EXPECT_EQ(star.size(), 25u);
    for (auto p : cross) EXPECT_TRUE(star.count(p));
}

// The same movement without the flag paints the column x = 52 alone. With stepping on, the whole
// square must be painted so that it takes the new colour throughout.
TEST_F(brush_engine_test, SquareWithColourSteppingIsFullWhileMoving) {
    brush_size = 2;
    drawing_flags = flag_colour_step;
    dab_brush(50, 50, 1, 0, brush_square);
    EXPECT_EQ(painted(), square(48, 48, 52, 52));
}

TEST_F(brush_engine_test, DiscIsFilledAtRestAndAnOutlineWhileMoving) {
    brush_size = 4;
    dab_brush(50, 50, 0, 0, brush_disc);
    pixel_set rest = painted();
    EXPECT_TRUE(rest.count({50, 50}));
    chart_display_for_tests().page.clear(0);
    dab_brush(50, 50, 1, 0, brush_disc);
    pixel_set moving = painted();
    EXPECT_FALSE(moving.count({50, 50}));
    // The point 54,50 is the centre plus the size, so it lies on the rim. With the centre empty
    // and the rim set, the moving disc is an outline, and the last loop checks that it stays
    // inside the disc at rest.
    EXPECT_TRUE(moving.count({54, 50}));
    for (auto p : moving) EXPECT_TRUE(rest.count(p));
}

// The full circle must cover the same pixels as the plain outline. With a key waiting, it stops
// after the first position: there the sideways offset is 0, so the four mirrored dabs fall in
// pairs on 100,110 and 100,90.
TEST_F(brush_engine_test, BrushCircleDabsItsFourQuartersAndStopsAtAKey) {
    brush_circle(100, 100, 10, brush_pixel, 2);
    pixel_set whole = painted();
    chart_display_for_tests().page.clear(0);
    draw_circle(100, 100, 10, circle_outline);
    EXPECT_EQ(whole, painted());

    chart_display_for_tests().page.clear(0);
    bios_push_key(bios_key('a', 0x1E));
    brush_circle(100, 100, 10, brush_pixel, 2);
    // One position, four dabs, then the key.
    EXPECT_EQ(painted(), (pixel_set{{100, 110}, {100, 90}}));
    EXPECT_FALSE(bios_buffer_empty());
}

}  // namespace
