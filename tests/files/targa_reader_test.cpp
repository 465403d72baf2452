// The Targa reader: files written by netpbm and Pillow loaded into each of
// the four fixed palettes with the indexes of the dither at every position;
// 16-bit files, the palettes, placement and the keyboard.
#include "files/targa_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "core/input.h"
#include "core/palette.h"
#include "files/byte_order.h"
#include "files/ordered_dither.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/targa_palettes.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_pointer.h"
#include "platform/key_names.h"
#include "tests/files/targa_fixture.h"
#include "tools/brush_state.h"

namespace {

// The source picture of the peers' files: runs for the coders, a grey ramp,
// dark colours for the half-bright entries, and scattered colours.
rgb_picture source_picture(int w, int h) {
    rgb_picture p{w, h, std::vector<uint8_t>(3 * static_cast<size_t>(w) * h)};
    uint32_t seed = 99;
    for (int t = 0; t < h; ++t)
        for (int x = 0; x < w; ++x) {
            uint8_t* c = p.rgb.data() + 3 * (static_cast<size_t>(t) * w + x);
            seed = seed * 1103515245u + 12345u;
            const int kind = t % 4;
            if (kind == 0 && x < w / 2) {
                c[0] = 200, c[1] = 30, c[2] = 90;  // a run
            } else if (kind == 1) {
                c[0] = c[1] = c[2] = static_cast<uint8_t>(x * 255 / (w - 1));
            } else if (kind == 2) {
                c[0] = static_cast<uint8_t>(seed >> 8 & 0x3F);
                c[1] = static_cast<uint8_t>(seed >> 16 & 0x3F);
                c[2] = static_cast<uint8_t>(seed >> 24 & 0x3F);
            } else {
                c[0] = static_cast<uint8_t>(seed >> 8);
                c[1] = static_cast<uint8_t>(seed >> 16);
                c[2] = static_cast<uint8_t>(seed >> 24);
            }
        }
    return p;
}

class TargaReader : public picture_machine {
protected:
    int16_t read(const std::vector<uint8_t>& file, rect& area) {
        memory_source source(file.data(), file.size());
        return read_targa(source, area, "C:\\IN.TGA");
    }
    int16_t read(const std::vector<uint8_t>& file) {
        rect area{};
        return read(file, area);
    }
    int16_t read_file(const std::string& name) {
        rect area{};
        return read_targa_file(area, ("C:\\" + name).c_str());
    }
    // Every pixel of the picture at the origin against the index its colour
    // and position give in the palette mode.
    void expect_indexes(const rgb_picture& p, int mode) {
        for (int t = 0; t < p.height; ++t)
            for (int x = 0; x < p.width; ++x) {
                const int y = p.height - 1 - t;
                const uint8_t* c = p.at(x, t);
                ASSERT_EQ(pixel(x, y), expected_index(mode, c[0], c[1], c[2], x, y, colour_count))
                    << x << "," << y;
            }
    }
};

TEST_F(TargaReader, TheDitherTableAndItsLevels) {
    const int first_row[] = {0, 128, 32, 159, 8, 135, 40, 167};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(threshold(x, 0), first_row[x]);
    build_dither_thresholds();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dither_thresholds[y][x], threshold(x, y));
    for (int levels : {1, 5, 15}) {
        dither_levels = static_cast<int16_t>(levels);
        for (int v = 0; v < 256; ++v)
            for (int y = -9; y < 9; ++y)
                for (int x = -9; x < 9; ++x)
                    ASSERT_EQ(dither_level(static_cast<int16_t>(v), static_cast<int16_t>(x),
                                           static_cast<int16_t>(y)),
                              level(v, levels, x, y))
                        << v << " " << x << "," << y;
    }
}

TEST_F(TargaReader, OtherProgramsFilesLoadInEveryPaletteMode) {
    start("packed8");
    const rgb_picture source = source_picture(45, 13);
    dir.write("SOURCE.PPM", ppm_text(source));
    const std::string in = quoted(dir.file("SOURCE.PPM"));
    ASSERT_EQ(std::system(("ppmtotga -rgb " + in + " > " + quoted(dir.file("NETRLE.TGA")) +
                           " 2>/dev/null && ppmtotga -rgb -norle " + in + " > " +
                           quoted(dir.file("NETPLAIN.TGA")) + " 2>/dev/null")
                              .c_str()),
              0);
    // Pillow: 24 and 32 bits, coded and plain, bottom-up and top-down.
    ASSERT_EQ(std::system(("cd " + quoted(dir.path()) +
                           " && /usr/bin/python3 -c 'from PIL import Image\n"
                           "im = Image.open(\"SOURCE.PPM\")\n"
                           "for mode, bits in ((\"RGB\", 24), (\"RGBA\", 32)):\n"
                           "  for rle in (\"tga_rle\", None):\n"
                           "    for o in (-1, 1):\n"
                           "      im.convert(mode).save(\"P%d%s%s.TGA\" % (bits, \"R\" if rle else "
                           "\"P\", \"T\" if o == 1 else \"B\"), compression=rle, orientation=o)'")
                              .c_str()),
              0);
    const char* files[] = {"NETRLE.TGA", "NETPLAIN.TGA", "P24RB.TGA", "P24RT.TGA", "P24PB.TGA",
                           "P24PT.TGA",  "P32RB.TGA",    "P32RT.TGA", "P32PB.TGA", "P32PT.TGA"};
    // The files are what they say.
    const auto top = file_bytes(dir, "P32RT.TGA");
    EXPECT_EQ(top[2], 10);
    EXPECT_EQ(top[16], 32);
    EXPECT_EQ(top[17] & 0x20, 0x20);
    EXPECT_EQ(file_bytes(dir, "NETRLE.TGA")[2], 10);
    EXPECT_EQ(file_bytes(dir, "NETPLAIN.TGA")[2], 2);

    struct mode_case {
        const char* layout;
        int16_t flags;
        int mode;
    };
    const mode_case modes[] = {
        {"packed8", flag_targa_load, 1},
        {"packed4", flag_targa_load, 2},
        {"planar4", 0, 3},
        {"packed8", 0, 4},
        // Fewer than sixteen colours: the display's own greys, and the eight
        // full colours when it has them.
        {"planar3", flag_targa_load, 2},
        {"planar2", flag_targa_load, 3},
        {"planar1", 0, 3},
        {"planar3", 0, 3},
    };
    for (const auto& m : modes) {
        start(m.layout);
        drawing_flags = m.flags;
        for (const char* f : files) {
            SCOPED_TRACE(testing::Message() << m.layout << " mode " << m.mode << " " << f);
            drv_clear(1);
            write_string(327, "");
            ASSERT_EQ(read_file(f), 0);
            EXPECT_EQ(message(), "");
            expect_indexes(source, m.mode);
            EXPECT_EQ(pixel(45, 0), 1);
            EXPECT_EQ(pixel(0, 13), 1);
        }
    }
}

// A plain 24-bit file of `p` in the order the descriptor's bits 4 (right
// to left) and 5 (top down) give, cut after `keep` pixels of its data.
std::vector<uint8_t> ordered_targa(const rgb_picture& p, bool right_to_left, bool top_down,
                                   size_t keep) {
    std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v : {p.width, p.height}) {
        f.push_back(static_cast<uint8_t>(v & 0xFF));
        f.push_back(static_cast<uint8_t>(v >> 8));
    }
    f.push_back(24);
    f.push_back(static_cast<uint8_t>((right_to_left ? 0x10 : 0) | (top_down ? 0x20 : 0)));
    size_t pixels = 0;
    for (int i = 0; i < p.height && pixels < keep; ++i) {
        const int t = top_down ? i : p.height - 1 - i;  // rows of p run from the top
        for (int j = 0; j < p.width && pixels < keep; ++j, ++pixels) {
            const uint8_t* c = p.at(right_to_left ? p.width - 1 - j : j, t);
            f.insert(f.end(), {c[2], c[1], c[0]});
        }
    }
    return f;
}

// Whole rows go to the page at once; every layout, every order of the
// data, and a file cut short in the middle of a row leave each pixel as a
// plot each would: the rows read before the cut and the part of the cut
// row that arrived, nothing else.
TEST_F(TargaReader, RowsInEveryOrderAndLayoutAndACutRowLandPixelForPixel) {
    const rgb_picture source = source_picture(45, 13);
    for (const char* layout : {"packed8", "packed4", "planar1", "planar4", "planar8"}) {
        start(layout);
        drawing_flags = flag_targa_load;
        const int mode = choose_targa_palette_mode();
        for (int order = 0; order < 4; ++order) {
            const bool rtl = order & 1, top = order & 2;
            SCOPED_TRACE(testing::Message()
                         << layout << (rtl ? " right to left" : "") << (top ? " top down" : ""));
            drv_clear(1);
            ASSERT_EQ(read(ordered_targa(source, rtl, top, SIZE_MAX)), 0);
            expect_indexes(source, mode);
            EXPECT_EQ(pixel(45, 0), 1);

            // Cut after 3 rows and 10 pixels of the fourth.
            drv_clear(1);
            write_string(327, "");
            EXPECT_EQ(read(ordered_targa(source, rtl, top, 3 * 45 + 10)), -1);
            for (int t = 0; t < 13; ++t)
                for (int x = 0; x < 45; ++x) {
                    const int row_in_file = top ? t : 12 - t;
                    const int column_in_file = rtl ? 44 - x : x;
                    const bool arrived =
                        row_in_file < 3 || (row_in_file == 3 && column_in_file < 10);
                    const int y = 12 - t;
                    const uint8_t* c = source.at(x, t);
                    const int want =
                        arrived ? expected_index(mode, c[0], c[1], c[2], x, y, colour_count) : 1;
                    ASSERT_EQ(pixel(x, y), want) << x << "," << y;
                }
        }
    }
}

TEST_F(TargaReader, EachModeLoadsItsPalette) {
    struct mode_case {
        const char* layout;
        int16_t flags;
        int first, last;
        std::function<rgb_entry(int)> entry;
    };
    auto e = [](int r, int g, int b) {
        return rgb_entry{static_cast<int16_t>(r), static_cast<int16_t>(g), static_cast<int16_t>(b)};
    };
    const mode_case modes[] = {
        {"packed8", flag_targa_load, 40, 255,
         [&](int i) {
             const int n = i - 40;
             return e(255 * (n / 36) / 5, 255 * (n / 6 % 6) / 5, 255 * (n % 6) / 5);
         }},
        {"packed4", flag_targa_load, 0, 15,
         [&](int i) {
             const int v = i < 8 ? 255 : 128;
             return e(v * (i >> 2 & 1), v * (i >> 1 & 1), v * (i & 1));
         }},
        {"packed4", 0, 0, 15, [&](int i) { return e(17 * i, 17 * i, 17 * i); }},
        // As many greys as the display has, from black to white.
        {"planar2", 0, 0, 3, [&](int i) { return e(85 * i, 85 * i, 85 * i); }},
        {"planar1", flag_targa_load, 0, 1, [&](int i) { return e(255 * i, 255 * i, 255 * i); }},
        {"planar3", 0, 0, 7,
         [&](int i) {
             const int v = static_cast<int>(i * 255 / 7.0 + 0.5);
             return e(v, v, v);
         }},
        {"packed8", 0, 16, 255,
         [&](int i) {
             const int v = static_cast<int>((i - 16) * 255 / 239.0 + 0.5);
             return e(v, v, v);
         }},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << m.layout << " " << m.first);
        start(m.layout);
        drawing_flags = m.flags;
        for (int i = 0; i < 256; ++i) palette[i] = e(1, 2, 3);
        ASSERT_EQ(read(targa_bytes(1, 1, 24, 2, 0, {0, 0, 0})), 0);
        for (int i = 0; i < 256; ++i) {
            const rgb_entry want = i >= m.first && i <= m.last ? m.entry(i) : e(1, 2, 3);
            ASSERT_EQ(palette[i].red, want.red) << i;
            ASSERT_EQ(palette[i].green, want.green) << i;
            ASSERT_EQ(palette[i].blue, want.blue) << i;
            if (i < colour_count) {
                ASSERT_EQ(saved_palette[i].red, want.red) << i;
                ASSERT_EQ(chart_display().palette[i].blue, want.blue) << i;
            }
        }
    }
}

// 16-bit files made here (neither peer writes them). netpbm reads them as
// 5-bit samples, which the format widens to c * 8 + c div 4. Pillow is no
// reference here: it widens to c * 255 / 31, which differs (13 gives 106).
TEST_F(TargaReader, SixteenBitFilesReadWithTheirFiveBitSamplesWidened) {
    start("packed8");
    drawing_flags = flag_targa_load;
    const int w = 19, h = 9;
    std::vector<uint16_t> words;
    for (int i = 0; i < w * h; ++i)
        words.push_back(static_cast<uint16_t>((i * 2654435761u >> 7) & 0x7FFF));
    for (int x = 0; x < 10; ++x) words[static_cast<size_t>(w + x)] = 0x1234;  // a run
    struct variant {
        const char* what;
        bool coded;
        int descriptor;
    };
    for (const variant v :
         {variant{"plain, bottom-up", false, 0}, variant{"plain, top-down", false, 0x20},
          variant{"coded, bottom-up", true, 0}, variant{"coded, top-down", true, 0x20}}) {
        SCOPED_TRACE(v.what);
        std::vector<uint8_t> body;
        for (int row = 0; row < h; ++row) {
            // Packets within rows: a run where a word repeats, else raw packets of one.
            for (int x = 0; x < w;) {
                const uint16_t word = words[static_cast<size_t>(row * w + x)];
                int n = 1;
                while (v.coded && x + n < w && words[static_cast<size_t>(row * w + x + n)] == word)
                    ++n;
                if (v.coded) body.push_back(static_cast<uint8_t>(n > 1 ? 0x80 | (n - 1) : 0));
                body.push_back(static_cast<uint8_t>(word));
                body.push_back(static_cast<uint8_t>(word >> 8));
                x += v.coded ? n : 1;
            }
        }
        const auto file = targa_bytes(w, h, 16, v.coded ? 10 : 2, v.descriptor, body);
        dir.write("W16.TGA", std::string(file.begin(), file.end()));
        rgb_picture p = netpbm_reading(dir.file("W16.TGA"));
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.maxval, 31);
        for (uint8_t& c : p.rgb) c = static_cast<uint8_t>(c * 8 + c / 4);
        // The first word of the file is the lowest row's, or the top row's.
        const uint16_t w0 = words[0];
        EXPECT_EQ(p.at(0, v.descriptor ? 0 : h - 1)[2], (w0 & 31) * 8 + (w0 & 31) / 4);
        drv_clear(0);
        ASSERT_EQ(read(file), 0);
        expect_indexes(p, 1);
    }
}

TEST_F(TargaReader, ASmallFileIsPlacedByTheUserOrNotAtAll) {
    start("packed8");
    scroll_margin = scroll_step_x;
    drawing_flags = 0;
    std::vector<uint8_t> body(3 * 10 * 6, 255);
    const auto f = targa_bytes(10, 6, 24, 2, 0, body);
    for (int i = 0; i < 256; ++i) palette[i] = rgb_entry{1, 2, 3};

    bios_push_key(key_for_name("Esc", 0));
    rect area{};
    EXPECT_EQ(read(f, area), 0);
    EXPECT_EQ(key_code, 0);
    EXPECT_EQ(palette[100].red, 1);  // nothing loaded
    EXPECT_EQ(pixel(320, 240), 0);

    // A press leaves the box's upper right corner at the pointer.
    chart_pointer_move_to_screen(200, screen_height - 1 - 100);
    chart_pointer_set_buttons(1);
    ASSERT_EQ(read(f, area), 0);
    EXPECT_EQ(area.x0, 190);
    EXPECT_EQ(area.y0, 94);
    EXPECT_EQ(pixel(190, 94), 255);
    EXPECT_EQ(pixel(199, 99), 255);
    EXPECT_EQ(pixel(200, 99), 0);
    EXPECT_EQ(pixel(189, 94), 0);
}

TEST_F(TargaReader, AWaitingKeyStopsTheRowsAndStaysQueued) {
    start("packed8");
    drawing_flags = 0;
    std::vector<uint8_t> body(3 * 4 * 4, 255);
    bios_push_key(key_for_character('x'));
    ASSERT_EQ(read(targa_bytes(4, 4, 24, 2, 0, body)), 0);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_TRUE(bios_key_waiting());
    EXPECT_EQ(palette[255].red, 255);  // the palette was loaded before the rows
}

TEST_F(TargaReader, AMissingFileIsReportedAsNotOpened) {
    start("packed8");
    EXPECT_EQ(read_file("NONE.TGA"), -1);
    EXPECT_EQ(message(), "Cannot open the file:");
    EXPECT_EQ(message_name(), "C:\\NONE.TGA");
}

}  // namespace
