// Renderings built from the format tables and drawn on a 101 x 51 screen:
// polygons placed from the corner of the box around all of them, scaled so
// that the box fits, palette definitions sent to the display at their end.
#include <gtest/gtest.h>

#include "tests/imports/import_fixture.h"

namespace {

using vertices = std::vector<std::pair<int, int>>;

vertices moved(const vertices& v, int dx, int dy) {
    vertices out;
    for (auto [x, y] : v) out.push_back({x + dx, y + dy});
    return out;
}

class RenderingImport : public import_test {};

TEST_F(RenderingImport, PolygonsArePlacedFromTheBoxAndFitTheScreen) {
    struct fit_case {
        const char* what;
        vertices a, b;  // two polygons, in the file's coordinates
        int x_min, y_min;
        float k;
    };
    const vertices wide = {{1000, 500}, {1030, 500}, {1030, 510}, {1000, 510}};
    const vertices tall = {{100, 100}, {110, 100}, {110, 200}, {100, 200}};
    const std::vector<fit_case> cases = {
        // The box 1000..1050 x 500..510: 100 / 50 against 50 / 10.
        {"wider than tall", wide, {{1040, 505}, {1050, 500}, {1050, 508}}, 1000, 500, 2.0f},
        // 100..110 x 100..200: 100 / 10 against 50 / 100.
        {"taller than wide", tall, {{105, 150}, {108, 150}, {108, 160}}, 100, 100, 0.5f},
        // The largest x and y start at 0, so a drawing left of 0 keeps 0 in its box.
        {"left of 0",
         moved(wide, -1100, 0),
         {{-60, 505}, {-50, 500}, {-50, 508}},
         -100,
         500,
         100.0f / 100},
    };
    for (const fit_case& c : cases) {
        start();
        rendering_file r = rendering_file::level(1);
        r.polygon(3, c.a).polygon(250, c.b);
        draw_rendering(r.b);
        expected_page want = blank();
        want.polygon(moved(c.a, -c.x_min, -c.y_min), 3, c.k);
        want.polygon(moved(c.b, -c.x_min, -c.y_min), 250, c.k);
        EXPECT_TRUE(page_is(want)) << c.what;
        EXPECT_EQ(polygon.scaled, 1);
        EXPECT_FLOAT_EQ(polygon.k, c.k) << c.what;
    }
    // The first: the box's corner is on column 0, row 0, its right side on 100.
    start();
    draw_rendering(rendering_file::level(1).polygon(3, wide).polygon(4, cases[0].b).b);
    EXPECT_EQ(pixel(0, 0), 3);
    EXPECT_EQ(pixel(60, 19), 3);
    EXPECT_EQ(pixel(61, 0), 0);
    EXPECT_EQ(pixel(100, 0), 4);
}

TEST_F(RenderingImport, EveryLevelAndEveryRecordType) {
    for (int level : {1, 2, 3}) {
        start();
        rendering_file r = rendering_file::level(static_cast<int8_t>(level));
        r.type(6)
            .type(7)
            .entry(3, 10, 20, 30)
            .entry(1, 40, 50, 60)
            .type(9)
            .type(6)
            .polygon(3, {{0, 0}, {50, 0}, {50, 25}})
            .polygon(1, {{0, 25}, {50, 25}, {0, 0}});
        draw_rendering(r.b);
        expected_page want = blank();
        want.polygon({{0, 0}, {50, 0}, {50, 25}}, 3, 2.0f);
        want.polygon({{0, 25}, {50, 25}, {0, 0}}, 1, 2.0f);
        EXPECT_TRUE(page_is(want)) << level;
        EXPECT_EQ(chart_display().colour, 1);
    }
}

TEST_F(RenderingImport, PaletteDefinitionsReachTheDisplayAtTheirEnd) {
    const rgb_entry shown_2 = palette[2];
    rendering_file r = rendering_file::level(1);
    r.type(7).entry(3, 10, 20, 30).entry(1, 40, 50, 60).type(9);
    draw_rendering(r.b);
    EXPECT_EQ(palette[3].red, 10);
    EXPECT_EQ(palette[3].blue, 30);
    EXPECT_EQ(palette[1].green, 50);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(saved_palette[i].red, palette[i].red) << i;
        EXPECT_EQ(chart_display().palette[i].red, palette[i].red) << i;
        EXPECT_EQ(chart_display().palette[i].green, palette[i].green) << i;
    }
    EXPECT_EQ(palette[2].red, shown_2.red);  // not defined: as it was
    EXPECT_EQ(saved_palette[4].red, 0);      // above the highest defined index
}

TEST_F(RenderingImport, PaletteDefinitionWithoutItsEndChangesOnlyThePalette) {
    const uint8_t shown = chart_display().palette[5].red;
    rendering_file r = rendering_file::level(1);
    r.type(7).entry(5, 1, 2, 3).polygon(5, {{0, 0}, {10, 0}, {10, 10}});
    draw_rendering(r.b);
    EXPECT_EQ(palette[5].red, 1);
    EXPECT_EQ(chart_display().palette[5].red, shown);
    EXPECT_EQ(saved_palette[5].red, 0);
    EXPECT_EQ(pixel(0, 0), 5);
}

TEST_F(RenderingImport, EntriesOutsideThePaletteAreIgnored) {
    const rgb_entry first = palette[0], last = palette[255];
    rendering_file r = rendering_file::level(1);
    r.type(7).entry(256, 1, 2, 3).entry(-1, 4, 5, 6).entry(255, 7, 8, 9).type(9);
    draw_rendering(r.b);
    EXPECT_EQ(palette[0].red, first.red);
    EXPECT_EQ(palette[255].red, 7);
    EXPECT_NE(last.red, 7);
    EXPECT_EQ(chart_display().palette[255].blue, 9);  // 255 was the highest
}

// The display takes 0 to 255 a channel; a damaged file's -5 or 300 would
// break every later reader of the palette.
TEST_F(RenderingImport, ChannelsOutsideTheirRangeAreHeldToIt) {
    draw_rendering(rendering_file::level(1).type(7).entry(2, -5, 300, 128).type(9).b);
    EXPECT_EQ(palette[2].red, 0);
    EXPECT_EQ(palette[2].green, 255);
    EXPECT_EQ(palette[2].blue, 128);
}

// Each record type the import does not know is named once in an import,
// in the order they first came, with how often it came when more than once;
// the import goes on with the next byte. A damaged file of zeros says one line.
TEST_F(RenderingImport, UnknownRecordTypesAreNamedOncePerImportWithTheirCount) {
    struct unknown_case {
        const char* what;
        std::vector<uint8_t> before, after;  // types around a polygon
        std::string said;
    };
    const std::vector<uint8_t> zeros(5000, 0);
    std::vector<uint8_t> mixed;
    static constexpr uint8_t four[] = {0xFF, 0x2A, 0x2A, 6};
    for (int i = 0; i < 7; ++i)
        for (uint8_t type : four) mixed.push_back(type);
    const unknown_case cases[] = {
        {"each once", {0x2A}, {0xFF}, "unknown record type: 2a\nunknown record type: ff\n"},
        {"a file of zeros", zeros, zeros, "unknown record type: 0 (10000 times)\n"},
        {"two types over and over",
         mixed,
         {0x2A, 0x0B},
         "unknown record type: ff (7 times)\nunknown record type: 2a (15 times)\n"
         "unknown record type: b\n"},
        {"none", {6, 7, 9}, {6}, ""},
    };
    for (const unknown_case& c : cases) {
        start();
        rendering_file r = rendering_file::level(1);
        for (uint8_t t : c.before) r.type(t);
        r.polygon(6, {{0, 0}, {50, 0}, {50, 25}, {0, 25}});
        for (uint8_t t : c.after) r.type(t);
        testing::internal::CaptureStdout();
        draw_rendering(r.b);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said) << c.what;
        EXPECT_EQ(pixel(100, 49), 6) << c.what;  // the next byte was the next record
    }
}

TEST_F(RenderingImport, PolygonOfTwelveVerticesKeepsTenAndReadsPastTheRest) {
    const vertices ten = {{0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 0},
                          {50, 25}, {40, 25}, {30, 25}, {20, 25}, {10, 25}};
    vertices twelve = ten;
    twelve.push_back({0, 20});
    twelve.push_back({0, 10});
    rendering_file r = rendering_file::level(1);
    r.polygon(2, twelve).polygon(4, {{45, 0}, {50, 0}, {50, 5}});
    draw_rendering(r.b);
    expected_page want = blank();
    want.polygon(ten, 2, 2.0f);
    want.polygon({{45, 0}, {50, 0}, {50, 5}}, 4, 2.0f);
    EXPECT_TRUE(page_is(want));
    EXPECT_EQ(polygon.n, 3);
}

TEST_F(RenderingImport, ColourAtOrAboveTheColourCountDrawsInTheLastColour) {
    start(101, 51, "packed4");
    draw_rendering(rendering_file::level(1).polygon(200, {{0, 0}, {50, 0}, {50, 25}}).b);
    EXPECT_EQ(pixel(99, 1), 15);
}

TEST_F(RenderingImport, WaitingKeyStopsBeforeTheNextRecord) {
    bios_push_key(bios_key('a', 0x1E));
    const rgb_entry before = palette[3];
    rendering_file r = rendering_file::level(1);
    r.type(7).entry(3, 1, 2, 3).type(9).polygon(3, {{0, 0}, {50, 0}, {50, 25}});
    draw_rendering(r.b);
    EXPECT_TRUE(page_is(blank()));
    EXPECT_EQ(palette[3].red, before.red);
    EXPECT_TRUE(bios_key_waiting());
}

TEST_F(RenderingImport, OtherLevelsAndShortFilesDrawNothing) {
    for (int level : {0, 4, -1, 127}) {
        rendering_file r = rendering_file::level(static_cast<int8_t>(level));
        r.type(7).entry(3, 1, 2, 3).type(9).polygon(3, {{0, 0}, {50, 0}, {50, 25}});
        draw_rendering(r.b);
        EXPECT_TRUE(page_is(blank())) << level;
        EXPECT_NE(palette[3].red, 1) << level;
    }
    bytes short_header = rendering_file::level(1).b;
    short_header.resize(127);
    draw_rendering(short_header);
    EXPECT_TRUE(page_is(blank()));
}

// What the format leaves without a finite scale still ends and draws: a box
// of no width is fitted by its height and the other way round; a box of no
// size, or none at all, is drawn at scale 1.
TEST_F(RenderingImport, DegenerateRenderingsDrawSomethingSensible) {
    struct degenerate_case {
        const char* what;
        vertices a, b;
        float k;
    };
    const std::vector<degenerate_case> cases = {
        // One column, x = 7: the height fits, 50 / 40; a column of width 0.
        {"one x", {{7, 0}, {7, 20}, {7, 40}}, {{7, 10}, {7, 30}}, 1.25f},
        // One row: no crossings, nothing to fill; 100 / 20.
        {"one y", {{0, 9}, {10, 9}, {20, 9}}, {{5, 9}, {9, 9}}, 5.0f},
        {"one point", {{3, 3}, {3, 3}, {3, 3}}, {{3, 3}}, 1.0f},
    };
    for (const degenerate_case& c : cases) {
        start();
        draw_rendering(rendering_file::level(1).polygon(2, c.a).polygon(2, c.b).b);
        int x_min = 8191, y_min = 8191;
        for (auto [x, y] : c.a) x_min = std::min(x_min, x), y_min = std::min(y_min, y);
        expected_page want = blank();
        want.polygon(moved(c.a, -x_min, -y_min), 2, c.k);
        want.polygon(moved(c.b, -x_min, -y_min), 2, c.k);
        EXPECT_TRUE(page_is(want)) << c.what;
        EXPECT_FLOAT_EQ(polygon.k, c.k) << c.what;
    }
    // Only a palette: it is defined, nothing is drawn.
    start();
    draw_rendering(rendering_file::level(1).type(7).entry(1, 9, 9, 9).type(9).b);
    EXPECT_TRUE(page_is(blank()));
    EXPECT_EQ(chart_display().palette[1].red, 9);
    EXPECT_FLOAT_EQ(polygon.k, 1.0f);
    // The column of x = 7 lands on column 0.
    start();
    draw_rendering(rendering_file::level(1).polygon(2, cases[0].a).b);
    EXPECT_EQ(pixel(0, 25), 2);
    EXPECT_EQ(pixel(1, 25), 0);
}

TEST_F(RenderingImport, ScaledFlagStaysUntilTheNextSlide) {
    draw_rendering(rendering_file::level(1).polygon(2, {{0, 0}, {50, 0}, {50, 25}}).b);
    EXPECT_EQ(polygon.scaled, 1);
    draw_slide(slide_file::level_1(4.0 / 3.0).end().b);
    EXPECT_EQ(polygon.scaled, 0);
}

}  // namespace
