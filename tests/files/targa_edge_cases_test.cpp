// The edge cases of the format, written and read, as one table.
#include <gtest/gtest.h>

#include <functional>

#include "core/palette.h"
#include "files/picture_stream.h"
#include "files/targa_reader.h"
#include "files/targa_writer.h"
#include "tests/files/targa_fixture.h"
#include "tools/brush_state.h"

namespace {

// Runs a table of small checks on write_targa and read_targa, each a lambda that makes its own
// input and compares bytes or pixels. written gives the bytes the writer put in a memory sink, and
// read paints a file held in memory. The cases share one machine and run in table order: the
// screen is cleared before each, but the palette and drawing_flags carry over, so a case sets
// those it depends on.
class TargaEdgeCases : public picture_machine {
protected:
    int16_t read(const std::vector<uint8_t>& file) {
        memory_source source(file.data(), file.size());
        rect area{};
        return read_targa(source, area, "C:\\IN.TGA");
    }
    std::vector<uint8_t> written(int16_t mode, const rect& area) {
        std::vector<uint8_t> memory(8192);
        memory_sink sink(memory.data(), memory.size());
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(write_targa(sink, mode, area));
        memory.resize(sink.size());
        return memory;
    }
};

TEST_F(TargaEdgeCases, EveryEdgeCaseOfTheFormat) {
    start("packed8");
    struct edge {
        const char* what;
        std::function<void()> check;
    };
    const edge cases[] = {
        {"a 1 x 1 plain file: the header and blue, green, red",
         [&] {
             // The screen has just been cleared to 0, so this sets entry 0. The rectangle's
             // corners are inclusive: 4, 9, 4, 9 is a single pixel.
             palette[pixel(4, 9)] = rgb_entry{10, 20, 30};
             const std::vector<uint8_t> want = {0, 0, 2, 0, 0, 0,  0, 0,  0,  0, 0,
                                                0, 1, 0, 1, 0, 24, 0, 30, 20, 10};
             EXPECT_EQ(written(targa_plain, rect{4, 9, 4, 9}), want);
         }},
        {"10 x 10 at half size gives 2 x 2",
         [&] {
             // The 10 x 10 region comes out as 2 x 2, not 5 x 5: 4 pixels of 3 bytes after the 18
             // of the header.
             const auto f = written(targa_half_size, rect{3, 3, 12, 12});
             EXPECT_EQ(le16(f, 12), 2);
             EXPECT_EQ(le16(f, 14), 2);
             EXPECT_EQ(f.size(), 18u + 12u);
         }},
        {"an all-zero region smoothed: entry 0, the first column at 12/16",
         [&] {
             palette[0] = rgb_entry{200, 101, 17};
             const auto f = written(targa_smoothed, rect{10, 10, 19, 14});
             for (int row = 0; row < 5; ++row)
                 for (int k = 0; k < 10; ++k) {
                     const uint8_t* p = f.data() + 18 + 3 * (row * 10 + k);
                     // The division drops the fraction: in the first column red 200 becomes 150,
                     // green 101 becomes 75 and blue 17 becomes 12. The other columns keep the
                     // full colour.
                     const int numerator = k == 0 ? 12 : 16;
                     EXPECT_EQ(p[2], 200 * numerator / 16) << k;
                     EXPECT_EQ(p[1], 101 * numerator / 16) << k;
                     EXPECT_EQ(p[0], 17 * numerator / 16) << k;
                 }
         }},
        {"packets across row ends read on into the next row",
         [&] {
             drawing_flags = 0;
             // 3 x 3: a run of 4 whites, a raw packet of 3 (black, white,
             // black), a run of 2 blacks.
             const auto f = targa_bytes(
                 3, 3, 24, 10, 0,
                 {0x83, 255, 255, 255, 0x02, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0x81, 0, 0, 0});
             // The run of 4 fills the first row and one pixel of the second; the raw packet ends
             // that row and starts the third, which the run of 2 completes. A reader that dropped
             // the rest of a packet at a row's end would lose its place here.
             ASSERT_EQ(read(f), 0);
             EXPECT_EQ(message(), "");
             const int white = 255, black = 16;
             const int want[3][3] = {
                 {white, white, white}, {white, black, white}, {black, black, black}};
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(x, y), want[y][x]) << x << "," << y;
         }},
        {"0x7FFF is white and 0x0000 black; bit 15 is not used",
         [&] {
             drawing_flags = flag_targa_load;
             ASSERT_EQ(read(targa_bytes(4, 1, 16, 2, 0, {0xFF, 0x7F, 0, 0, 0xFF, 0xFF, 0, 0x80})),
                       0);
             // Words are stored low byte first: 0x7FFF, 0x0000, 0xFFFF, 0x8000. With this flag
             // black lands on entry 40, where the cases with no flags expect 16.
             const int want[] = {255, 40, 255, 40};
             for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, 0), want[x]) << x;
         }},
        {"a top-down file is painted the same way up",
         [&] {
             drawing_flags = 0;
             // Rows from the bottom: black, white. Top-down stores white first.
             ASSERT_EQ(read(targa_bytes(1, 2, 24, 2, 0, {0, 0, 0, 255, 255, 255})), 0);
             // Row 0 of the screen is the bottom one, so the first row of a file with descriptor 0
             // lands there.
             EXPECT_EQ(pixel(0, 0), 16);
             EXPECT_EQ(pixel(0, 1), 255);
             // Both reads must give the same pixels, so the first picture is wiped lest it pass
             // for the second.
             drv_clear(0);
             ASSERT_EQ(read(targa_bytes(1, 2, 24, 2, 0x20, {255, 255, 255, 0, 0, 0})), 0);
             EXPECT_EQ(pixel(0, 0), 16);
             EXPECT_EQ(pixel(0, 1), 255);
         }},
        {"right to left",
         [&] {
             drawing_flags = 0;
             // Descriptor bit 4 starts each row at the right, so the white pixel stored first ends
             // up at x = 1.
             ASSERT_EQ(read(targa_bytes(2, 1, 24, 2, 0x10, {255, 255, 255, 0, 0, 0})), 0);
             EXPECT_EQ(pixel(0, 0), 16);
             EXPECT_EQ(pixel(1, 0), 255);
         }},
        {"the identification field and a colour map are passed over",
         [&] {
             drawing_flags = 0;
             for (int bits : {15, 16, 24, 32}) {
                 auto f = targa_bytes(1, 1, 24, 2, 0, {});
                 f[0] = 3;
                 f[1] = 1;
                 put_le16(f.data() + 5, 2);
                 f[7] = static_cast<uint8_t>(bits);
                 f.insert(f.end(), {'I', 'D', '!'});
                 // Entries take whole bytes: two of 15 or 16 bits make 4 bytes, of 24 bits 6 and
                 // of 32 bits 8. Passing over a wrong number would take filler for the pixel or
                 // run out of data.
                 f.insert(f.end(), static_cast<size_t>(2 * ((bits + 7) / 8)), 0x11);
                 f.insert(f.end(), {255, 255, 255});
                 drv_clear(0);
                 ASSERT_EQ(read(f), 0) << bits;
                 EXPECT_EQ(pixel(0, 0), 255) << bits;
             }
         }},
        {"1280 x 960 scaled onto 640 x 480: odd columns and rows, one pixel each",
         [&] {
             drawing_flags = flag_targa_fit;
             const int w = 1280, h = 960;
             std::vector<uint8_t> body(3 * static_cast<size_t>(w) * h);
             // Neighbouring columns differ by 3 and rows by 7, modulo 256, so sampling the column
             // or row next to the right one shows up.
             auto grey = [](int c, int r) { return (c * 3 + r * 7) % 256; };
             for (int r = 0; r < h; ++r)
                 for (int c = 0; c < w; ++c)
                     for (int k = 0; k < 3; ++k)
                         body[3 * (static_cast<size_t>(r) * w + c) + k] =
                             static_cast<uint8_t>(grey(c, r));
             ASSERT_EQ(read(targa_bytes(w, h, 24, 2, 0, body)), 0);
             for (int y = 0; y < 480; ++y)
                 for (int x = 0; x < 640; ++x) {
                     // x = 0 takes column 1 and x = 639 takes column 1279, the last one.
                     const int v = grey(2 * x + 1, 2 * y + 1);
                     ASSERT_EQ(pixel(x, y), expected_index(4, v, v, v, x, y)) << x << "," << y;
                 }
         }},
        {"a 4 x 3 file scaled up fills the screen in blocks of 160, each pixel dithered",
         [&] {
             drawing_flags = flag_targa_fit | flag_targa_load;
             std::vector<uint8_t> body;
             for (int i = 0; i < 12; ++i) body.insert(body.end(), {uint8_t(i * 20), 77, 140});
             ASSERT_EQ(read(targa_bytes(4, 3, 24, 2, 0, body)), 0);
             for (int y = 0; y < 480; y += 3)
                 for (int x = 0; x < 640; x += 5) {
                     // At x = 330, y = 201 this is 1 * 4 + 2 = 6, so blue is 120. The file stores
                     // blue first, while expected_index is given red, green, blue.
                     const int i = (y / 160) * 4 + x / 160;
                     ASSERT_EQ(pixel(x, y), expected_index(1, 140, 77, i * 20, x, y))
                         << x << "," << y;
                 }
         }},
        {"a colour-mapped file is refused",
         [&] {
             write_string(327, "");
             auto f = targa_bytes(1, 1, 8, 1, 0, {0});
             f[1] = 1;
             put_le16(f.data() + 5, 1);
             f[7] = 24;
             // The map entry goes between the header and the pixel, so the file is complete and is
             // refused for its kind, not for missing bytes.
             f.insert(f.begin() + 18, {1, 2, 3});
             EXPECT_EQ(read(f), -1);
             EXPECT_EQ(message(), "Cannot read the file:");
         }},
        {"a dark grey in palette mode 2 is tripled onto entries 8 to 15",
         [&] {
             // This replaces the machine the other cases run on, so the case has to stay last in
             // the table.
             start("packed4");
             drawing_flags = flag_targa_load;
             std::vector<uint8_t> body;
             for (int i = 0; i < 64; ++i) body.insert(body.end(), {60, 60, 60});
             ASSERT_EQ(read(targa_bytes(8, 8, 24, 2, 0, body)), 0);
             // 3 * 60 = 180 is the level the threshold is compared with: below it a pixel becomes
             // 15, otherwise 8.
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 8; ++x)
                     ASSERT_EQ(pixel(x, y), threshold(x, y) < 180 ? 15 : 8) << x << "," << y;
             // These two are stated without threshold(), so they hold the pattern in place even if
             // that helper changes.
             EXPECT_EQ(pixel(0, 0), 15);
             EXPECT_EQ(pixel(3, 0), 15);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv_clear(0);
        // An ASSERT that fails inside a lambda leaves only that lambda, so the later cases still
        // run.
        c.check();
    }
}

}  // namespace
