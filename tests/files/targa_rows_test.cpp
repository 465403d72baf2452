// The Targa reader works a row at a time: its rows of indexes, and the
// pages it paints, against the plain way, a pixel at a time, in every
// palette mode and page layout, each kind of file, placed, at the origin
// and scaled, cut short or stopped by a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/input.h"
#include "driver/display_driver.h"
#include "files/picture_stream.h"
#include "files/targa_palettes.h"
#include "files/targa_reader.h"
#include "files/targa_row_indexes.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_pointer.h"
#include "platform/key_names.h"
#include "platform/ordered_work.h"
#include "tests/files/targa_fixture.h"
#include "tools/brush_state.h"

namespace {

const char* const every_layout[] = {"packed8", "packed4", "planar1", "planar2", "planar3",
                                    "planar4", "planar5", "planar6", "planar7", "planar8"};

uint32_t next_random(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// Components that reach every branch: the ends, both sides of the dark
// limit 85, runs of one colour, and any value.
uint8_t component(uint32_t& seed) {
    const uint8_t edges[] = {0, 1, 84, 85, 86, 127, 128, 254, 255};
    const uint32_t r = next_random(seed);
    return r % 3 == 0 ? edges[(r >> 4) % 9] : static_cast<uint8_t>(r >> 12);
}

class TargaRows : public picture_machine {
protected:
    // The whole page as stored, every plane.
    static std::vector<uint16_t> page_words() {
        const chart_page& page = chart_display().page;
        const int planes = page.layout() == page_layout::planar ? page.bits_per_pixel() : 1;
        std::vector<uint16_t> words;
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < page.height(); ++y)
                words.insert(words.end(), page.row_words(y, p),
                             page.row_words(y, p) + page.words_per_row());
        return words;
    }
};

// Every run of pixels, at every start and length, in every byte layout,
// maps to the indexes the pixels get one by one.
TEST_F(TargaRows, ARunOfPixelsMapsAsEachPixelAlone) {
    uint32_t seed = 7;
    std::vector<uint8_t> bytes(5 * 64);
    for (uint8_t& b : bytes) b = component(seed);
    // Dark pixels, all three components below 85.
    for (size_t k = 0; k < bytes.size(); k += 35) bytes[k] = bytes[k + 1] = bytes[k + 2] = 40;
    struct byte_layout {
        const char* what;
        ptrdiff_t first, step;
        int red, green, blue;
    };
    const byte_layout layouts[] = {{"blue, green, red", 0, 3, 2, 1, 0},
                                   {"blue, green, red and a fourth", 0, 4, 2, 1, 0},
                                   {"red, green, blue, alpha", 0, 4, 0, 1, 2},
                                   {"backwards", 3 * 63, -3, 2, 1, 0},
                                   {"five bytes a pixel", 0, 5, 4, 0, 2}};
    for (const char* layout : {"packed8", "packed4", "planar3", "planar2", "planar1"}) {
        start(layout);
        for (int16_t flags : {int16_t{0}, int16_t{flag_targa_load}}) {
            drawing_flags = flags;
            const int16_t mode = choose_targa_palette_mode();
            load_targa_palette(mode);
            const targa_row_indexes rows(mode);
            for (const byte_layout& l : layouts) {
                SCOPED_TRACE(testing::Message() << layout << " mode " << mode << " " << l.what);
                const rgb_run run{bytes.data() + l.first, l.step, l.red, l.green, l.blue};
                for (int y : {-3, 0, 5, 7, 12})
                    for (int x = -9; x < 9; ++x)
                        for (int count : {0, 1, 7, 8, 9, 17, 40}) {
                            int16_t wide[64];
                            uint8_t narrow[64];
                            rows.map(run, count, x, y, wide);
                            rows.map(run, count, x, y, narrow);
                            for (int i = 0; i < count; ++i) {
                                const uint8_t* p = run.first + i * l.step;
                                const int want = targa_pixel_index(
                                    mode, p[l.red], p[l.green], p[l.blue],
                                    static_cast<int16_t>(x + i), static_cast<int16_t>(y));
                                ASSERT_EQ(want, expected_index(mode, p[l.red], p[l.green],
                                                               p[l.blue], x + i, y, colour_count));
                                ASSERT_EQ(wide[i], want) << x << "+" << i << "," << y;
                                ASSERT_EQ(narrow[i], want) << x << "+" << i << "," << y;
                            }
                        }
            }
        }
    }
}

// A source that holds a key for the keyboard until the reader has read
// past a given byte of the file.
class keyed_source final : public byte_source {
public:
    keyed_source(const std::vector<uint8_t>& file, size_t key_after)
        : memory_(file.data(), file.size()), key_after_(key_after) {}
    size_t read(void* data, size_t count) override {
        const size_t got = memory_.read(data, count);
        position_ += got;
        if (position_ > key_after_ && !pressed_) {
            bios_push_key(key_for_character('x'));
            pressed_ = true;
        }
        return got;
    }

private:
    memory_source memory_;
    size_t key_after_;
    size_t position_ = 0;
    bool pressed_ = false;
};

// The header, then the body.
std::vector<uint8_t> with_header(int w, int h, int bits, int type, int descriptor,
                                 const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f = {0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v : {w, h}) f.insert(f.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    f.insert(f.end(), {static_cast<uint8_t>(bits), static_cast<uint8_t>(descriptor)});
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A Targa file of the picture (rgb, file order: first row first, first
// pixel first), coded in packets that run on across the rows' ends.
std::vector<uint8_t> targa_of(int w, int h, int bits, bool coded, int descriptor,
                              const std::vector<uint8_t>& rgb) {
    const int size = bits == 32 ? 4 : bits == 24 ? 3 : 2;
    std::vector<uint8_t> stored;
    for (size_t k = 0; k < rgb.size(); k += 3) {
        const uint8_t r = rgb[k], g = rgb[k + 1], b = rgb[k + 2];
        if (size == 2) {
            const unsigned v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 | (k % 2 ? 0x8000 : 0);
            stored.insert(stored.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
        } else {
            stored.insert(stored.end(), {b, g, r});
            if (size == 4) stored.push_back(static_cast<uint8_t>(k));
        }
    }
    if (!coded) return with_header(w, h, bits, 2, descriptor, stored);
    std::vector<uint8_t> body;
    const size_t pixels = stored.size() / size;
    auto same = [&](size_t a, size_t b) {
        return std::equal(stored.begin() + a * size, stored.begin() + (a + 1) * size,
                          stored.begin() + b * size);
    };
    for (size_t at = 0; at < pixels;) {
        size_t n = 1;
        while (at + n < pixels && n < 128 && same(at, at + n)) ++n;
        if (n > 1) {
            body.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
            body.insert(body.end(), stored.begin() + at * size, stored.begin() + (at + 1) * size);
        } else {
            while (at + n < pixels && n < 128 && !same(at + n - 1, at + n)) ++n;
            body.push_back(static_cast<uint8_t>(n - 1));
            body.insert(body.end(), stored.begin() + at * size, stored.begin() + (at + n) * size);
        }
        at += n;
    }
    return with_header(w, h, bits, 10, descriptor, body);
}

// The reader as the format describes it, a plot for each pixel in the
// file's order, from the pixels' components as the file holds them
// (16-bit samples widened): what the reader must leave on the page. Rows
// stop where the file ends or, before a row, once the key has come.
void plain_reading(int w, int h, int descriptor, const std::vector<uint8_t>& rgb, int pixels_kept,
                   int rows_before_key, int16_t origin_x, int16_t origin_y, bool scaled, int mode) {
    int32_t num = 1, den = 1;
    if (scaled) {
        const bool by_height = int32_t{screen_height} * w < int32_t{screen_width} * h;
        num = by_height ? screen_height : screen_width;
        den = by_height ? h : w;
    }
    int k = 0;
    for (int i = 0; i < h && i < rows_before_key; ++i)
        for (int j = 0; j < w; ++j, ++k) {
            if (k == pixels_kept) return;
            const int c = descriptor & 0x10 ? w - 1 - j : j;
            const int r = descriptor & 0x20 ? h - 1 - i : i;
            const uint8_t* p = rgb.data() + 3 * static_cast<size_t>(k);
            auto paint = [&](int x, int y) {
                drv_set_colour(static_cast<int16_t>(
                    expected_index(mode, p[0], p[1], p[2], x, y, colour_count)));
                drv_plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
            };
            if (!scaled) {
                paint(origin_x + c, origin_y + r);
                continue;
            }
            for (int32_t y = r * num / den; y < (r + 1) * num / den; ++y)
                for (int32_t x = c * num / den; x < (c + 1) * num / den; ++x) paint(x, y);
        }
}

// Each kind of file in every layout and palette mode, at the origin,
// placed across the picture's edges and scaled up and down to the screen:
// the same page as the plain reading, and the same drawing colour left.
TEST_F(TargaRows, EveryFileLayoutAndPlacementPaintsAsAPlotForEachPixel) {
    struct file_kind {
        const char* what;
        int w, h, bits;
        bool coded;
        int descriptor;
    };
    const file_kind kinds[] = {
        {"24 bits, plain, bottom up", 45, 13, 24, false, 0},
        {"24 bits, coded, right to left", 37, 11, 24, true, 0x10},
        {"32 bits, coded, top down", 29, 9, 32, true, 0x20},
        {"32 bits, plain, top down right to left", 31, 7, 32, false, 0x30},
        {"16 bits, coded, top down right to left", 23, 10, 16, true, 0x30},
        {"15 bits, plain, right to left", 41, 6, 15, false, 0x10},
        {"wider than the picture, coded", 700, 5, 24, true, 0},
        {"wider than the picture, right to left", 661, 4, 24, false, 0x10},
    };
    enum class where { origin, placed_low_left, placed_inside, scaled };
    for (const file_kind& kind : kinds) {
        // Runs for the packets beside single pixels; 16-bit files keep
        // only the five bits each component has there.
        uint32_t seed = static_cast<uint32_t>(kind.w * 131 + kind.h);
        std::vector<uint8_t> rgb(3 * static_cast<size_t>(kind.w) * kind.h);
        for (size_t k = 0; k < rgb.size(); k += 3) {
            if (k >= 3 && next_random(seed) % 3 == 0) {
                std::copy_n(rgb.begin() + static_cast<ptrdiff_t>(k) - 3, 3, rgb.begin() + k);
                continue;
            }
            for (int c = 0; c < 3; ++c) rgb[k + c] = component(seed);
        }
        if (kind.bits <= 16)
            for (uint8_t& c : rgb) c = static_cast<uint8_t>((c >> 3) * 8 + (c >> 3) / 4);
        const auto file = targa_of(kind.w, kind.h, kind.bits, kind.coded, kind.descriptor, rgb);
        for (const char* layout : every_layout)
            for (int16_t colour : {int16_t{0}, int16_t{flag_targa_load}})
                for (where at :
                     {where::origin, where::placed_low_left, where::placed_inside, where::scaled}) {
                    if (kind.w > 100 && at != where::origin && at != where::scaled) continue;
                    SCOPED_TRACE(testing::Message() << kind.what << ", " << layout << ", colour "
                                                    << colour << ", at " << static_cast<int>(at));
                    start(layout);
                    drawing_flags =
                        static_cast<int16_t>(colour | (at == where::scaled ? flag_targa_fit : 0));
                    if (at == where::placed_low_left || at == where::placed_inside) {
                        scroll_margin = scroll_step_x;
                        const bool low = at == where::placed_low_left;
                        chart_pointer_move_to_screen(low ? 3 : 331,
                                                     screen_height - 1 - (low ? 2 : 207));
                        chart_pointer_set_buttons(1);
                    }
                    drv_clear(1);
                    const int16_t colour_before = chart_display().colour;
                    rect area{};
                    memory_source source(file.data(), file.size());
                    ASSERT_EQ(read_targa(source, area, "C:\\IN.TGA"), 0);
                    const std::vector<uint16_t> read = page_words();
                    const int16_t colour_left = chart_display().colour;

                    const bool placed = at == where::placed_low_left || at == where::placed_inside;
                    if (at == where::placed_low_left) {
                        // The box reaches past the picture's edges.
                        EXPECT_LT(area.x0, 0);
                        EXPECT_LT(area.y0, 0);
                    }
                    if (at == where::placed_inside) {
                        EXPECT_NE(area.x0 % 8, 0);
                    }
                    drv_clear(1);
                    chart_display_for_tests().colour = colour_before;
                    plain_reading(kind.w, kind.h, kind.descriptor, rgb, INT32_MAX, INT32_MAX,
                                  placed ? area.x0 : 0, placed ? area.y0 : 0, at == where::scaled,
                                  choose_targa_palette_mode());
                    ASSERT_TRUE(read == page_words());
                    EXPECT_EQ(colour_left, chart_display().colour);
                    chart_pointer_set_buttons(0);
                }
    }
}

// The pixels a file holds whole, read as the format describes: a run
// packet gives all its pixels once its value is there.
int whole_pixels(const std::vector<uint8_t>& file, int size, bool coded) {
    const size_t end = file.size();
    if (!coded) return static_cast<int>((end - 18) / size);
    int pixels = 0;
    for (size_t at = 18; at < end;) {
        const int n = (file[at] & 0x7F) + 1;
        const bool run = (file[at] & 0x80) != 0;
        ++at;
        const int there = static_cast<int>((end - at) / size);
        if (run) {
            if (there == 0) break;
            pixels += n;
            at += size;
        } else {
            pixels += std::min(n, there);
            at += static_cast<size_t>(n) * size;
        }
    }
    return pixels;
}

// A file cut short, in the middle of a pixel, a row or a packet, and a key
// that comes in the middle of a row: the rows read so far stay, as the
// plain reading paints them, and nothing else.
TEST_F(TargaRows, ACutFileOrAKeyKeepsTheRowsReadSoFar) {
    const int w = 21, h = 9;
    uint32_t seed = 5;
    std::vector<uint8_t> rgb(3 * w * h);
    for (size_t k = 0; k < rgb.size(); k += 3)
        for (int c = 0; c < 3; ++c)
            rgb[k + c] = k % 15 < 6 && k >= 3 ? rgb[k + c - 3] : component(seed);
    struct cut {
        const char* what;
        int bits;
        bool coded;
        int descriptor;
        bool scaled;
    };
    const cut cuts[] = {
        {"24 bits, plain", 24, false, 0, false},
        {"32 bits, coded, right to left", 32, true, 0x10, false},
        {"16 bits, plain, top down right to left", 16, false, 0x30, false},
        {"24 bits, coded, scaled", 24, true, 0, true},
        {"24 bits, plain, right to left, scaled", 24, false, 0x10, true},
    };
    for (const cut& c : cuts) {
        std::vector<uint8_t> scaled_rgb = rgb;
        if (c.bits == 16)
            for (uint8_t& v : scaled_rgb) v = static_cast<uint8_t>((v >> 3) * 8 + (v >> 3) / 4);
        const auto file = targa_of(w, h, c.bits, c.coded, c.descriptor, scaled_rgb);
        const int size = c.bits == 32 ? 4 : c.bits == 24 ? 3 : 2;
        for (const char* layout : {"packed8", "packed4", "planar3", "planar8"})
            for (size_t keep : {size_t{18}, size_t{18 + 5}, file.size() / 3, file.size() / 2 + 1,
                                file.size() - 1}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << layout << ", " << keep);
                start(layout);
                drawing_flags =
                    static_cast<int16_t>(flag_targa_load | (c.scaled ? flag_targa_fit : 0));
                drv_clear(1);
                const int16_t colour_before = chart_display().colour;
                std::vector<uint8_t> cut_file(file.begin(), file.begin() + static_cast<long>(keep));
                rect area{};
                memory_source source(cut_file.data(), cut_file.size());
                write_string(327, "");
                ASSERT_EQ(read_targa(source, area, "C:\\IN.TGA"), -1);
                EXPECT_EQ(message(), "Cannot read the file:");
                const std::vector<uint16_t> read = page_words();
                const int16_t colour_left = chart_display().colour;
                drv_clear(1);
                chart_display_for_tests().colour = colour_before;
                plain_reading(w, h, c.descriptor, scaled_rgb, whole_pixels(cut_file, size, c.coded),
                              INT32_MAX, 0, 0, c.scaled, choose_targa_palette_mode());
                ASSERT_TRUE(read == page_words());
                EXPECT_EQ(colour_left, chart_display().colour);
            }
        if (c.coded) continue;  // a key is looked for before each row, whatever was read ahead
        for (size_t key_after :
             {size_t{18}, static_cast<size_t>(18 + 3 * size * w + 4), file.size() / 2}) {
            SCOPED_TRACE(testing::Message() << c.what << ", a key after byte " << key_after);
            start("packed8");
            drawing_flags = static_cast<int16_t>(flag_targa_load | (c.scaled ? flag_targa_fit : 0));
            drv_clear(1);
            keyed_source source(file, key_after);
            rect area{};
            ASSERT_EQ(read_targa(source, area, "C:\\IN.TGA"), 0);
            EXPECT_TRUE(bios_key_waiting());
            const std::vector<uint16_t> read = page_words();
            drv_clear(1);
            plain_reading(w, h, c.descriptor, scaled_rgb, INT32_MAX,
                          static_cast<int>((key_after - 18) / (size * w)) + 1, 0, 0, c.scaled,
                          choose_targa_palette_mode());
            ASSERT_TRUE(read == page_words());
            while (bios_key_waiting()) bios_read_key();
        }
    }
}

// Files of many rows, read on helper threads in groups of rows through a
// ring of slots that wraps many times: on one, two, three or eight
// threads, whole, cut short in the middle of a row or stopped by a key,
// the same page as the plain reading, and the same drawing colour left.
TEST_F(TargaRows, ManyRowsPaintTheSamePageOnAnyNumberOfThreads) {
    struct threads_limit {
        explicit threads_limit(int n) { limit_work_threads(n); }
        ~threads_limit() { limit_work_threads(0); }
    };
    const int w = 96, h = 700;
    uint32_t seed = 11;
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(w) * h);
    for (size_t k = 0; k < rgb.size(); k += 3)
        for (int c = 0; c < 3; ++c)
            rgb[k + c] = k % 21 < 9 && k >= 3 ? rgb[k + c - 3] : component(seed);
    std::vector<uint8_t> five_bits = rgb;
    for (uint8_t& v : five_bits) v = static_cast<uint8_t>((v >> 3) * 8 + (v >> 3) / 4);
    struct many_rows {
        const char* what;
        int bits;
        bool coded;
        int descriptor;
        size_t cut_at;     // bytes of the file kept, or all of them
        size_t key_after;  // the byte whose read brings a key, or none
    };
    const size_t all = SIZE_MAX;
    const many_rows cases[] = {
        {"24 bits, plain, bottom up", 24, false, 0, all, all},
        {"32 bits, coded, top down right to left", 32, true, 0x30, all, all},
        {"16 bits, plain, right to left, cut in a row", 16, false, 0x10, 18 + 2 * (333 * w + 50),
         all},
        {"24 bits, plain, top down, a key in a row", 24, false, 0x20, all, 18 + 3 * (401 * w + 7)},
    };
    for (const many_rows& c : cases) {
        const std::vector<uint8_t>& pixels = c.bits == 16 ? five_bits : rgb;
        std::vector<uint8_t> file = targa_of(w, h, c.bits, c.coded, c.descriptor, pixels);
        if (c.cut_at != all) file.resize(c.cut_at);
        const int size = c.bits == 32 ? 4 : c.bits == 24 ? 3 : 2;
        for (const char* layout : every_layout) {
            start(layout);
            drawing_flags = flag_targa_load;
            drv_clear(1);
            const int16_t colour_before = chart_display().colour;
            plain_reading(w, h, c.descriptor, pixels,
                          c.cut_at == all ? INT32_MAX : whole_pixels(file, size, c.coded),
                          c.key_after == all
                              ? INT32_MAX
                              : static_cast<int>((c.key_after - 18) / (size * w)) + 1,
                          0, 0, false, choose_targa_palette_mode());
            const std::vector<uint16_t> plain = page_words();
            const int16_t plain_colour = chart_display().colour;
            for (int threads : {1, 2, 3, 8}) {
                SCOPED_TRACE(testing::Message()
                             << c.what << ", " << layout << ", " << threads << " threads");
                threads_limit limit(threads);
                drv_clear(1);
                chart_display_for_tests().colour = colour_before;
                rect area{};
                keyed_source source(file, c.key_after);
                EXPECT_EQ(read_targa(source, area, "C:\\IN.TGA"), c.cut_at == all ? 0 : -1);
                EXPECT_EQ(bios_key_waiting(), c.key_after != all);
                while (bios_key_waiting()) bios_read_key();
                ASSERT_TRUE(plain == page_words());
                EXPECT_EQ(plain_colour, chart_display().colour);
            }
        }
    }
}

}  // namespace
