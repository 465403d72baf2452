// The picture loader: round trips on every kind of display, narrowing and
// spreading across displays, clipping and the left skip, the palette and
// colour-map modes, the stamp, and a table of damaged files.
#include "files/picture_loader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/palette.h"
#include "driver/picture_row.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_pointer.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "tests/files/picture_fixture.h"
#include "tools/brush_state.h"

namespace {

class PictureLoader : public picture_machine {
protected:
    // Saves the rectangle, clears the page to `background` and loads the file at (x, y).
    int16_t save_clear_load(rect area, int16_t save_mode, int16_t x, int16_t y,
                            int background = 0) {
        EXPECT_EQ(save_picture_file(area, "C:\\R.DPI", save_mode), 0);
        drv_clear(static_cast<int16_t>(background));
        rect target{x, y, 0, 0};
        int16_t result = load_picture_file(target, "C:\\R.DPI", load_interactive);
        loaded = target;
        return result;
    }
    rect loaded{};
};

TEST_F(PictureLoader, RoundTripsOnEveryDisplayInBothSaveModes) {
    struct trip_case {
        const char* layout;
        int16_t mode;
        rect area;
    };
    const trip_case cases[] = {
        {"packed8", save_display_layout, {3, 5, 39, 13}},
        {"packed8", save_byte_pixels, {3, 5, 39, 13}},
        {"packed4", save_display_layout, {1, 0, 37, 6}},
        {"packed4", save_byte_pixels, {1, 0, 37, 6}},
        {"planar4", save_display_layout, {5, 2, 55, 11}},
        {"planar4", save_byte_pixels, {5, 2, 55, 11}},
        {"planar1", save_display_layout, {0, 0, 16, 3}},
        {"planar8", save_display_layout, {7, 7, 30, 9}},
        {"packed8", save_display_layout, {0, 0, 639, 479}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " mode " + std::to_string(c.mode));
        start(c.layout);
        paint_pattern();
        const int mask = chart_display().page.colour_mask();
        ASSERT_EQ(save_clear_load(c.area, c.mode, c.area.x0, c.area.y0, 1), 0);
        EXPECT_EQ(message(), "");
        EXPECT_EQ(loaded.x1, c.area.x1);
        EXPECT_EQ(loaded.y1, c.area.y1);
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) {
                bool inside = x >= c.area.x0 && x <= c.area.x1 && y >= c.area.y0 && y <= c.area.y1;
                int want = inside ? pattern(x, y) & mask : 1;
                ASSERT_EQ(pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(PictureLoader, NarrowsAndSpreadsAFileOfAnotherDisplay) {
    start("packed8");
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 41, 6}, "C:\\WIDE.DPI", save_display_layout), 0);
    const auto file = file_bytes(dir, "WIDE.DPI");
    for (const char* layout : {"packed4", "planar4", "planar2", "planar8"}) {
        SCOPED_TRACE(layout);
        start(layout);
        dir.write("WIDE.DPI", std::string(file.begin(), file.end()));
        drv_clear(0);
        rect target{10, 20, 0, 0};
        ASSERT_EQ(load_picture_file(target, "C:\\WIDE.DPI", load_interactive), 0);
        const int mask = chart_display().page.colour_mask();
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 42; ++x)
                ASSERT_EQ(pixel(10 + x, 20 + y), pattern(x, y) & mask) << x << "," << y;
    }
    // And the other way: 16 colours onto 256, and planes onto packed words.
    for (const char* from : {"packed4", "planar4"}) {
        SCOPED_TRACE(from);
        start(from);
        paint_pattern();
        ASSERT_EQ(save_picture_file(rect{0, 0, 40, 4}, "C:\\N.DPI", save_display_layout), 0);
        const auto narrow = file_bytes(dir, "N.DPI");
        start("packed8");
        dir.write("N.DPI", std::string(narrow.begin(), narrow.end()));
        drv_clear(200);
        rect target{0, 0, 0, 0};
        ASSERT_EQ(load_picture_file(target, "C:\\N.DPI", load_interactive), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 41; ++x)
                ASSERT_EQ(pixel(x, y), pattern(x, y) & 15) << x << "," << y;
        EXPECT_EQ(pixel(41, 0), 200);
    }
}

TEST_F(PictureLoader, ClipsAtTheRightAndTopEdges) {
    start("planar4");
    paint_pattern();
    // 20 x 6 placed 8 columns from the right edge and 3 rows from the top.
    ASSERT_EQ(save_clear_load(rect{0, 0, 19, 5}, save_display_layout, 632, 477), 0);
    EXPECT_EQ(loaded.x1, 651);
    EXPECT_EQ(loaded.y1, 482);
    // The file's top row lands on the picture's top row, its left part stays.
    for (int j = 0; j < 3; ++j)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(pixel(632 + x, 479 - j), pattern(x, 5 - j) & 15);
    EXPECT_EQ(pixel(631, 479), 0);
    EXPECT_EQ(pixel(632, 476), 0);
}

// Below the bottom row: the rows that would land under y = 0 are read but
// not written.
TEST_F(PictureLoader, RowsBelowThePictureAreDropped) {
    start("planar4");
    paint_pattern();
    ASSERT_EQ(save_clear_load(rect{0, 0, 19, 5}, save_display_layout, 4, -2), 0);
    EXPECT_EQ(loaded.y0, -2);
    EXPECT_EQ(loaded.y1, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(pixel(4 + x, y), pattern(x, y + 2) & 15);
    EXPECT_EQ(pixel(4, 4), 0);
}

TEST_F(PictureLoader, LeftOfThePictureWholeWordsAreSkipped) {
    struct skip_case {
        const char* layout;
        int first;  // the file column that lands at x = 0
    };
    for (const skip_case c :
         {skip_case{"planar4", 16}, skip_case{"packed8", 10}, skip_case{"packed4", 12}}) {
        SCOPED_TRACE(c.layout);
        start(c.layout);
        paint_pattern();
        ASSERT_EQ(save_clear_load(rect{0, 0, 39, 1}, save_display_layout, -10, 0), 0);
        for (int x = 0; x < 40 - c.first; ++x)
            ASSERT_EQ(pixel(x, 1), pattern(c.first + x, 1) & chart_display().page.colour_mask())
                << x;
        EXPECT_EQ(pixel(40 - c.first, 1), 0);
    }
}

TEST_F(PictureLoader, PaletteModesChangeOnlyThePalette) {
    start("packed8");
    for (int j = 0; j < 16; ++j) palette[j] = rgb_entry{int16_t(j), int16_t(2 * j), int16_t(3 * j)};
    upload_palette();
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 1, 1}, "C:\\PAL.DPI", save_display_layout), 0);
    // Only the first 16 entries of a 16-colour file: cut the CMAP to 48 bytes.
    auto f = file_bytes(dir, "PAL.DPI");
    std::vector<uint8_t> small(f.begin(), f.begin() + 48 + 48);
    small[44] = 48;  // 768 was 00 03 00 00
    small[45] = 0;
    small.insert(small.end(), f.begin() + 48 + 768, f.end());
    dir.write("PAL16.DPI", std::string(small.begin(), small.end()));

    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{99, 99, 99};
    rect area{};
    ASSERT_EQ(load_picture_file(area, "C:\\PAL16.DPI", load_palette_only), 0);
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(palette[j].blue, 3 * j);
        EXPECT_EQ(chart_display().palette[j].green, 2 * j);
        EXPECT_EQ(saved_palette[j].red, j);
    }
    EXPECT_EQ(palette[16].red, 99);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(pixel(x, y), pattern(x, y));
}

TEST_F(PictureLoader, ColourMapFindsTheNearestColourOfTheRange) {
    start("packed8");
    // File colours: 0 (10,10,10), 1 (200,0,0), 2 (0,0,201).
    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{};
    palette[0] = {10, 10, 10};
    palette[1] = {200, 0, 0};
    palette[2] = {0, 0, 201};
    ASSERT_EQ(save_picture_file(rect{0, 0, 1, 1}, "C:\\MAP.DPI", save_display_layout), 0);
    // The current palette: range 5..9; 6 and 8 are equally near file colour 1.
    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{0, 0, 0};
    palette[5] = {12, 12, 12};
    palette[6] = {190, 0, 0};
    palette[8] = {210, 0, 0};
    palette[9] = {0, 0, 255};
    palette[3] = {10, 10, 10};  // exact, but outside the range
    range_first = 5;
    range_last = 9;
    colour_map[0] = -1;
    rect area{};
    ASSERT_EQ(load_picture_file(area, "C:\\MAP.DPI", load_stamp_map), 0);
    EXPECT_EQ(area.x1 - area.x0 + 1, 2);
    EXPECT_EQ(colour_map[0], 5);
    EXPECT_EQ(colour_map[1], 6);  // a tie goes to the lower index
    EXPECT_EQ(colour_map[2], 9);
    // Entry 0 valid now: the map is kept at the next load.
    colour_map[1] = 77;
    ASSERT_EQ(load_picture_file(area, "C:\\MAP.DPI", load_stamp_map), 0);
    EXPECT_EQ(colour_map[1], 77);
    // An empty range maps every colour to 0.
    range_first = 9;
    range_last = 5;
    colour_map[0] = -1;
    ASSERT_EQ(load_picture_file(area, "C:\\MAP.DPI", load_stamp_map), 0);
    EXPECT_EQ(colour_map[1], 0);
    EXPECT_EQ(colour_map[255], 0);
}

TEST_F(PictureLoader, StampSkipsTheBackgroundAndKeepsSmallStampsInMemory) {
    start("planar4");
    // Byte rows, and the display's own planes gathered into bytes.
    for (int16_t mode : {save_byte_pixels, save_display_layout}) {
        SCOPED_TRACE(mode);
        drv_clear(0);
        // 3 x 2 stamp: top row 1 0 2, bottom row 3 3 0.
        set_pixel(0, 1, 1), set_pixel(1, 1, 0), set_pixel(2, 1, 2);
        set_pixel(0, 0, 3), set_pixel(1, 0, 3), set_pixel(2, 0, 0);
        ASSERT_EQ(save_picture_file(rect{0, 0, 2, 1}, "C:\\ST.DPI", mode), 0);
        drv_clear(0);
        colour_2 = 0;
        for (int j = 0; j < 256; ++j) colour_map[j] = static_cast<int16_t>(j + 10);
        std::memset(stamp_pixels, 0xEE, sizeof stamp_pixels);
        rect at{100, 50, 0, 0};
        ASSERT_EQ(load_picture_file(at, "C:\\ST.DPI", load_as_brush), 0);
        EXPECT_EQ(plane_count, 4);
        EXPECT_EQ(pixels_per_word, 16);
        EXPECT_EQ(stamp_width, 3);
        EXPECT_EQ(stamp_height, 2);
        EXPECT_EQ(stamp_in_memory, 1);
        const int painted[2][3] = {{13, 13, 0}, {11, 0, 12}};  // bottom row first; 4 bits
        for (int v = 0; v < 2; ++v)
            for (int u = 0; u < 3; ++u)
                EXPECT_EQ(pixel(100 + u, 50 + v), painted[v][u] & 15) << u << "," << v;
        const uint8_t stored[6] = {13, 13, 0xEE, 11, 0xEE, 12};
        EXPECT_EQ(0, std::memcmp(stamp_pixels, stored, 6));
    }

    // 63 x 63 is small, 64 x 10 is not.
    for (const auto& [w, h, small] : {std::tuple{63, 63, 1}, std::tuple{64, 10, 0}}) {
        ASSERT_EQ(save_picture_file(rect{0, 0, int16_t(w - 1), int16_t(h - 1)}, "C:\\S2.DPI",
                                    save_byte_pixels),
                  0);
        rect where{0, 0, 0, 0};
        ASSERT_EQ(load_picture_file(where, "C:\\S2.DPI", load_as_brush), 0);
        EXPECT_EQ(stamp_in_memory, small) << w << "x" << h;
    }
}

TEST_F(PictureLoader, MissingFilesAndTheKeyboard) {
    start("packed8");
    rect area{5, 5, 5, 5};
    EXPECT_EQ(load_picture_file(area, "C:\\NONE.DPI", load_centred), -1);
    EXPECT_EQ(message(), "");  // no message outside load mode 0
    EXPECT_EQ(area.x1, 0);
    EXPECT_EQ(load_picture_file(area, "C:\\NONE.DPI", load_interactive), -1);
    EXPECT_EQ(message(), "Cannot open the file:");
    EXPECT_EQ(message_name(), "C:\\NONE.DPI");

    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 9, 9}, "C:\\K.DPI", save_display_layout), 0);
    drv_clear(7);
    bios_push_key(key_for_character('x'));
    rect target{0, 0, 0, 0};
    EXPECT_EQ(load_picture_file(target, "C:\\K.DPI", load_interactive), 0);
    EXPECT_EQ(pixel(0, 9), 7);  // stopped before the first row
    EXPECT_TRUE(bios_key_waiting());
}

TEST_F(PictureLoader, ASmallPictureIsPlacedByTheUser) {
    start("packed8");
    scroll_margin = scroll_step_x;
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 9, 5}, "C:\\P.DPI", save_display_layout), 0);
    drv_clear(3);
    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{1, 2, 3};

    bios_push_key(key_for_name("Esc", 0));
    rect area{0, 0, 0, 0};
    EXPECT_EQ(load_picture_file(area, "C:\\P.DPI", load_interactive), 0);
    EXPECT_EQ(key_code, 0);
    EXPECT_EQ(palette[5].red, 1);
    for (int x = 0; x < 20; ++x) ASSERT_EQ(pixel(x, 3), 3);

    // A press puts the box's end (its upper right corner) at the pointer: a
    // 10 x 6 box centred on the pointer spans 2 * 5 by 2 * 3 from its corner.
    chart_pointer_move_to_screen(200, screen_height - 1 - 100);
    chart_pointer_set_buttons(1);
    ASSERT_EQ(load_picture_file(area, "C:\\P.DPI", load_interactive), 0);
    EXPECT_EQ(area.x0, 190);
    EXPECT_EQ(area.y0, 94);
    EXPECT_EQ(pixel(190, 94), pattern(0, 0));
    EXPECT_EQ(pixel(199, 99), pattern(9, 5));
    EXPECT_EQ(pixel(200, 99), 3);
}

struct pointer_watch : presenter {
    void pointer_polled() override {
        ++reads;
        chart_pointer_set_buttons(1);
    }
    int reads = 0;
};

// The user places a picture that fits the screen as it is shown: at zoom z
// the screen shows width / z columns, less the scroll margin of 16.
TEST_F(PictureLoader, PlacementDependsOnTheZoomedScreenSize) {
    struct zoom_case {
        int16_t zoom;
        int width;
        bool placed;
    };
    const zoom_case cases[] = {
        {1, 310, true},  {2, 310, false}, {2, 300, true},
        {4, 150, false}, {4, 140, true},  {1, 630, false},
    };
    for (const zoom_case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", " + std::to_string(c.width) + " wide");
        start("packed8");
        paint_pattern();
        ASSERT_EQ(save_picture_file(rect{0, 0, static_cast<int16_t>(c.width - 1), 9}, "C:\\Z.DPI",
                                    save_display_layout),
                  0);
        drv_clear(3);
        scroll_margin = 16;
        zoom = c.zoom;
        // Placing reads the pointer, and a press places the picture there;
        // loading in place never reads it.
        pointer_watch watch;
        set_presenter(&watch);
        rect area{0, 0, 0, 0};
        EXPECT_EQ(load_picture_file(area, "C:\\Z.DPI", load_interactive), 0);
        set_presenter(nullptr);
        chart_pointer_set_buttons(0);
        EXPECT_EQ(watch.reads > 0, c.placed);
        if (!c.placed) {
            EXPECT_EQ(pixel(1, 1), pattern(1, 1));
        }
        zoom = 1;
        bios_keyboard_reset();
    }
}

TEST_F(PictureLoader, CentredOnTheScreen) {
    start("packed8");
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 9, 5}, "C:\\T.DPI", save_display_layout), 0);
    drv_clear(0);
    rect area{};
    ASSERT_EQ(load_picture_file(area, "C:\\T.DPI", load_centred), 0);
    EXPECT_EQ(area.x0, 320 - 5);
    EXPECT_EQ(area.y0, 240 - 3);
    EXPECT_EQ(pixel(315, 237), pattern(0, 0));
    EXPECT_EQ(pixel(324, 242), pattern(9, 5));
}

// A one-plane file on a sixteen-colour display: an ordinary load clears the
// planes the file lacks; the title's centred load leaves them as they were.
TEST_F(PictureLoader, PlanesTheFileLacksAreClearedOverTheColumnsWrittenAfterALeftSkip) {
    // A one-plane file 40 wide at x0 = -10 on a 16-colour display: one whole
    // word is skipped, file columns 16..39 land at x = 0..23, and there the
    // three planes the file lacks must read as 0.
    start("planar1");
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 39, 3}, "C:\\ONE.DPI", save_display_layout), 0);
    const auto file = file_bytes(dir, "ONE.DPI");
    start("planar4");
    dir.write("ONE.DPI", std::string(file.begin(), file.end()));
    drv_clear(15);
    rect target{-10, 10, 0, 0};
    ASSERT_EQ(load_picture_file(target, "C:\\ONE.DPI", load_interactive), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(pixel(x, 10 + y), pattern(16 + x, y) & 1) << x;
    EXPECT_EQ(pixel(24, 10), 15);
}

TEST_F(PictureLoader, PlanesTheFileLacksReadAsZeroInAnOrdinaryLoad) {
    start("planar1");
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 20, 3}, "C:\\ONE.DPI", save_display_layout), 0);
    const auto file = file_bytes(dir, "ONE.DPI");
    for (const char* layout : {"planar4", "packed8"}) {
        SCOPED_TRACE(layout);
        start(layout);
        dir.write("ONE.DPI", std::string(file.begin(), file.end()));
        drv_clear(15);
        rect target{30, 10, 0, 0};
        ASSERT_EQ(load_picture_file(target, "C:\\ONE.DPI", load_interactive), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 21; ++x) ASSERT_EQ(pixel(30 + x, 10 + y), pattern(x, y) & 1);
        EXPECT_EQ(pixel(51, 10), 15);
        EXPECT_EQ(pixel(29, 10), 15);
    }
    start("planar4");
    dir.write("ONE.DPI", std::string(file.begin(), file.end()));
    drv_clear(15);
    rect area{};
    ASSERT_EQ(load_picture_file(area, "C:\\ONE.DPI", load_centred), 0);
    // 21 x 4 centred: x0 = 320 - 10, y0 = 240 - 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(pixel(310 + x, 238 + y), 14 | (pattern(x, y) & 1)) << x << "," << y;
}

}  // namespace
