// Slides built from the format tables and drawn on a 101 x 51 screen: the
// largest slide x lands on column 100 or the largest y on row 50, whichever
// limits first.
#include <array>
#include <cmath>
#include <limits>

#include "imports/slide_colours.h"
#include "tests/imports/import_fixture.h"

namespace {

constexpr double four_thirds = 4.0 / 3.0;

class SlideImport : public import_test {};

TEST_F(SlideImport, LevelOneHeaderKeepsProportionsAndFitsTheScreen) {
    struct fit_case {
        uint16_t max_x, max_y;
        int end_x, end_y;  // where (max_x, max_y) lands
    };
    // 100 / 200 against 50 / 50: the width limits; 100 / 50 against 50 / 200:
    // the height does.
    for (const fit_case c : {fit_case{200, 50, 100, 25}, fit_case{50, 200, 12, 50},
                             fit_case{100, 50, 100, 50}, fit_case{400, 400, 50, 50}}) {
        start();
        slide_file s = slide_file::level_1(four_thirds);
        s.colour(1).vector(0, 0, c.max_x, c.max_y).colour(2).vector(c.max_x, 0, 0, c.max_y).end();
        draw_slide(s.b);
        expected_page want = blank();
        want.line(0, 0, c.end_x, c.end_y, 1);
        want.line(c.end_x, 0, 0, c.end_y, 2);
        EXPECT_TRUE(page_is(want)) << c.max_x << " x " << c.max_y;
    }
}

// The slide screen's pixel shape is its aspect ratio against its largest x
// over y: wide pixels stretch the slide across, tall ones narrow it, square
// ones (today's wide screens among them) leave it as it is, in both header
// levels; the fit then scales both axes alike.
TEST_F(SlideImport, TheStretchCorrectsOnlyForThePixelShape) {
    struct stretch_case {
        const char* what;
        int level;
        double aspect;
        uint16_t max_x, max_y;
        double sx;  // the stretch across before fitting; none upward
    };
    const stretch_case cases[] = {
        {"wide pixels", 2, 2.0, 400, 300, 2.0 * 300 / 400},
        {"wide pixels, level 1", 1, 2.0, 400, 300, 2.0 * 300 / 400},
        {"tall pixels of 640 by 350", 2, 4.0 / 3.0, 639, 349, 4.0 / 3.0 * 349 / 639},
        {"tall pixels, level 1", 1, 1.0, 640, 350, 350.0 / 640},
        {"square pixels of a wide screen", 2, 2.2, 1100, 500, 1.0},
        {"square pixels of 640 by 480", 2, 4.0 / 3.0, 639, 479, 1.0},
        {"square pixels, level 1", 1, 2.41, 2410, 1000, 1.0},
    };
    for (const stretch_case& c : cases) {
        start();
        slide_file s = c.level == 1
                           ? slide_file::level_1(c.aspect, c.max_x, c.max_y)
                           : slide_file::level_2(static_cast<uint32_t>(std::lround(c.aspect * 1e7)),
                                                 c.max_x, c.max_y);
        s.colour(3).vector(0, 0, 100, 20).vector(10, 7, 90, 7).end();
        draw_slide(s.b);
        const double k = std::min(100 / (c.sx * 100), 50 / 20.0);
        auto x = [&](int v) { return static_cast<int>(c.sx * k * v); };
        auto y = [&](int v) { return static_cast<int>(k * v); };
        expected_page want = blank();
        want.line(0, 0, x(100), y(20), 3);
        want.line(x(10), y(7), x(90), y(7), 3);
        EXPECT_TRUE(page_is(want)) << c.what;
    }
}

// A round shape of 448 by 448 units on a wide screen of square pixels stays
// round: its box is as wide as it is tall.
TEST_F(SlideImport, ASlideOfSquarePixelsKeepsItsShape) {
    start(640, 480);
    for (const double aspect : {1.96, 2.2, 2.41}) {
        drv_clear(0);
        const auto max_y = uint16_t(1000),
                   max_x = static_cast<uint16_t>(std::lround(aspect * 1000));
        slide_file s =
            slide_file::level_2(static_cast<uint32_t>(std::lround(aspect * 1e7)), max_x, max_y);
        s.colour(2).vector(0, 0, 448, 0).vector(448, 0, 448, 448).vector(448, 448, 0, 448);
        s.vector(0, 448, 0, 0).end();
        draw_slide(s.b);
        // 448 units on each axis: the height limits, 479 / 448 a unit.
        const int side = static_cast<int>(479.0 / 448 * 448);
        EXPECT_EQ(pixel(side, side), 2) << aspect;
        EXPECT_EQ(pixel(side, 0), 2) << aspect;
        EXPECT_EQ(pixel(0, side), 2) << aspect;
        EXPECT_EQ(pixel(side + 1, side / 2), 0) << aspect;
        EXPECT_EQ(pixel(side / 2, side - 1), 0) << aspect;
    }
}

// One slide of every record kind at scale 1 (its largest point is (100, 50)).
TEST_F(SlideImport, EveryRecordKind) {
    slide_file s = slide_file::level_1(four_thirds);
    s.colour(1)
        .vector(10, 10, 100, 50)      // current point (10, 10)
        .offset_vector(5, 2, 20, -3)  // (15, 12) - (30, 7); current (15, 12)
        .common_endpoint(-5, 8)       // (15, 12) - (10, 20); current (10, 20)
        .colour(3)
        .common_endpoint(10, 0)  // (10, 20) - (20, 20)
        .word(0x8000)            // ignored kinds carry no data
        .word(0xFA55)
        .colour(5)
        .polygon_of({{40, 5}, {60, 5}, {60, 15}, {40, 15}})
        .end()
        .vector(0, 0, 300, 0);  // after the end: neither drawn nor measured
    draw_slide(s.b);
    expected_page want = blank();
    want.line(10, 10, 100, 50, 1);
    want.line(15, 12, 30, 7, 1);
    want.line(15, 12, 10, 20, 1);
    want.line(10, 20, 20, 20, 3);
    want.polygon({{40, 5}, {60, 5}, {60, 15}, {40, 15}}, 5);
    EXPECT_TRUE(page_is(want));
    EXPECT_EQ(chart_display().colour, 5);  // the slide's last colour stays
    EXPECT_EQ(polygon.scaled, 0);
}

// Vector coordinates are unsigned: one step left of 0 is 65535, which then
// sets the scale.
TEST_F(SlideImport, OffsetsWrapAroundTheUnsignedCoordinates) {
    slide_file across = slide_file::level_1(four_thirds);
    across.colour(2).vector(0, 0, 0, 10).common_endpoint(-1, 0).end();
    draw_slide(across.b);
    expected_page want = blank();
    want.line(0, 0, 100, 0, 2);  // 65535 x 100 / 65535; y 10 becomes 0
    EXPECT_TRUE(page_is(want));

    start();
    slide_file up = slide_file::level_1(four_thirds);
    up.colour(4).vector(10, 0, 10, 0).offset_vector(-10, -1, -10, -1).end();
    draw_slide(up.b);
    want = blank();
    want.plot(0, 0, 4);   // (10, 0): x 10 x 50 / 65535 is 0
    want.plot(0, 50, 4);  // (0, 65535)
    EXPECT_TRUE(page_is(want));
}

TEST_F(SlideImport, SelfCrossingPolygonIsFilledByTheEvenOddRule) {
    const std::vector<std::pair<int, int>> star = {{50, 49}, {64, 6}, {27, 33}, {73, 33}, {36, 6}};
    slide_file s = slide_file::level_1(four_thirds);
    s.colour(0).vector(100, 50, 100, 50).colour(6).polygon_of(star).end();
    draw_slide(s.b);
    expected_page want = blank();
    want.polygon(star, 6);
    EXPECT_TRUE(page_is(want));
    EXPECT_EQ(pixel(50, 22), 0);  // the pentagon in the middle is crossed twice
    EXPECT_EQ(pixel(50, 42), 6);  // the top point once
    EXPECT_EQ(pixel(30, 31), 6);  // the left point once
}

TEST_F(SlideImport, PolygonOfTwelveVerticesKeepsTheFirstTen) {
    std::vector<std::pair<int, int>> ten = {{10, 10}, {30, 10}, {50, 10}, {70, 10}, {90, 10},
                                            {90, 40}, {70, 40}, {50, 40}, {30, 40}, {10, 40}};
    std::vector<std::pair<int, int>> twelve = ten;
    twelve.push_back({0, 48});
    twelve.push_back({99, 48});
    slide_file s = slide_file::level_1(four_thirds);
    s.colour(0).vector(100, 50, 100, 50).colour(9).polygon_of(twelve).end();
    draw_slide(s.b);
    expected_page want = blank();
    want.polygon(ten, 9);
    EXPECT_TRUE(page_is(want));
    EXPECT_EQ(polygon.n, 10);
}

TEST_F(SlideImport, ColourAtOrAboveTheColourCountDrawsInTheLastColour) {
    struct colour_case {
        const char* layout;
        uint8_t colour;
        int drawn;
    };
    for (const colour_case c : {colour_case{"packed8", 200, 200}, colour_case{"packed4", 16, 15},
                                colour_case{"packed4", 255, 15}, colour_case{"planar3", 9, 7},
                                colour_case{"planar3", 6, 6}}) {
        start(101, 51, c.layout);
        slide_file s = slide_file::level_1(four_thirds);
        s.colour(c.colour).vector(0, 0, 100, 50).end();
        draw_slide(s.b);
        expected_page want = blank();
        want.line(0, 0, 100, 50, c.drawn);
        EXPECT_TRUE(page_is(want)) << c.layout << " " << int{c.colour};
    }
}

// The key is tested before each record: the record read then is the last.
TEST_F(SlideImport, WaitingKeyEndsTheDrawingAfterTheRecordInHand) {
    bios_push_key(bios_key('a', 0x1E));
    slide_file s = slide_file::level_1(four_thirds);
    s.vector(0, 0, 100, 50).colour(2).vector(100, 0, 0, 50).end();
    draw_slide(s.b);
    expected_page want = blank();
    want.line(0, 0, 100, 50, 7);  // still the colour in force before
    EXPECT_TRUE(page_is(want));
    EXPECT_TRUE(bios_key_waiting());
    EXPECT_EQ(palette[1].red, 255);  // the scheme is in place all the same
}

TEST_F(SlideImport, OtherLevelsAndShortFilesDrawNothingAndKeepThePalette) {
    const rgb_entry before = palette[1];
    slide_file level_0 = slide_file::level_1(four_thirds);
    level_0.b[18] = 0;
    slide_file level_3 = slide_file::level_1(four_thirds);
    level_3.b[18] = 3;
    slide_file level_255 = slide_file::level_2(20000000);
    level_255.b[18] = 255;
    bytes short_head = slide_file::level_1(four_thirds).b;
    short_head.resize(18);
    for (slide_file* s : {&level_0, &level_3, &level_255}) s->colour(1).vector(0, 0, 9, 9).end();
    for (const bytes& file : {level_0.b, level_3.b, level_255.b, short_head, bytes{}}) {
        draw_slide(file);
        EXPECT_TRUE(page_is(blank()));
        EXPECT_EQ(palette[1].red, before.red);
        EXPECT_EQ(palette[1].green, before.green);
        EXPECT_EQ(saved_palette[1].red, 0);
    }
}

TEST_F(SlideImport, ColourSchemeValues) {
    struct scheme_case {
        int16_t n, red, green, blue;
    };
    // 11 and 30 are the check values of the scheme; the rest worked by hand
    // from its tables.
    for (const scheme_case c : {scheme_case{0, 0, 0, 0}, {1, 255, 0, 0},      {2, 255, 255, 0},
                                {3, 0, 255, 0},          {4, 0, 255, 255},    {5, 0, 0, 255},
                                {6, 255, 0, 255},        {7, 255, 255, 255},  {8, 85, 85, 85},
                                {9, 170, 170, 170},      {10, 255, 0, 0},     {11, 255, 128, 128},
                                {12, 204, 0, 0},         {20, 255, 64, 0},    {30, 255, 128, 0},
                                {50, 255, 255, 0},       {249, 51, 26, 32},   {250, 72, 72, 72},
                                {251, 109, 109, 109},    {255, 255, 255, 255}}) {
        const rgb_entry e = slide_colour_rgb(c.n);
        EXPECT_EQ(e.red, c.red) << c.n;
        EXPECT_EQ(e.green, c.green) << c.n;
        EXPECT_EQ(e.blue, c.blue) << c.n;
    }
}

TEST_F(SlideImport, SchemeReplacesThePaletteTheSavedPaletteAndTheDisplay) {
    slide_file s = slide_file::level_1(four_thirds);
    s.end();
    draw_slide(s.b);
    for (int i = 0; i < 256; ++i) {
        const rgb_entry e = slide_colour_rgb(static_cast<int16_t>(i));
        ASSERT_EQ(palette[i].red, e.red) << i;
        ASSERT_EQ(palette[i].green, e.green) << i;
        ASSERT_EQ(palette[i].blue, e.blue) << i;
        ASSERT_EQ(saved_palette[i].blue, e.blue) << i;
        ASSERT_EQ(chart_display().palette[i].red, e.red) << i;
        ASSERT_EQ(chart_display().palette[i].green, e.green) << i;
        ASSERT_EQ(chart_display().palette[i].blue, e.blue) << i;
    }
    EXPECT_TRUE(page_is(blank()));
}

// What the format leaves without a finite scale still ends and draws: an
// axis of no extent is fitted by the other, a single point is drawn at its
// own size, and an aspect ratio of 0, below 0 or not finite counts as 4:3.
TEST_F(SlideImport, DegenerateSlidesDrawSomethingSensible) {
    auto level_1 = [](double a) { return slide_file::level_1(a); };
    auto level_2 = [](uint32_t a) { return slide_file::level_2(a); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct degenerate_case {
        const char* what;
        slide_file s;
        std::vector<std::array<int, 4>> lines;  // the expected lines
    };
    std::vector<degenerate_case> cases = {
        {"x all 0", level_1(four_thirds).vector(0, 0, 0, 200), {{0, 0, 0, 50}}},
        {"y all 0", level_1(four_thirds).vector(0, 0, 400, 0), {{0, 0, 100, 0}}},
        {"aspect 0", level_2(0).vector(0, 0, 200, 50), {{0, 0, 100, 25}}},
        {"aspect NaN", level_1(nan).vector(0, 0, 200, 50), {{0, 0, 100, 25}}},
        {"aspect infinite", level_1(inf).vector(0, 0, 200, 50), {{0, 0, 100, 25}}},
        {"aspect below 0", level_1(-2.0).vector(0, 0, 200, 50), {{0, 0, 100, 25}}},
        {"aspect tiny", level_1(1e-320).vector(0, 0, 200, 50), {{0, 0, 100, 25}}},
        {"one point", level_1(four_thirds).vector(0, 0, 0, 0), {{0, 0, 0, 0}}},
        {"nothing", level_1(four_thirds), {}},
    };
    for (degenerate_case& c : cases) {
        start();
        draw_slide(c.s.end().b);
        expected_page want = blank();
        for (auto [x0, y0, x1, y1] : c.lines) want.line(x0, y0, x1, y1, 7);
        EXPECT_TRUE(page_is(want)) << c.what;
    }
    // Only polygons: nothing is measured, so they are drawn at their size.
    start();
    const std::vector<std::pair<int, int>> triangle = {{10, 10}, {30, 10}, {30, 20}};
    draw_slide(slide_file::level_1(four_thirds).colour(3).polygon_of(triangle).end().b);
    expected_page want = blank();
    want.polygon(triangle, 3);
    EXPECT_TRUE(page_is(want));
}

}  // namespace
