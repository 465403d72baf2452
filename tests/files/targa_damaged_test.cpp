// Damaged Targa files: each is refused with message 403 and the file name,
// reads nothing outside the reader's buffers, and keeps the rows painted
// before the damage.
#include <gtest/gtest.h>

#include <functional>

#include "core/palette.h"
#include "files/byte_order.h"
#include "files/picture_stream.h"
#include "files/targa_reader.h"
#include "tests/files/targa_fixture.h"
#include "tools/brush_state.h"

namespace {

// Feeds read_targa files that were cut short or altered, and checks the refusal and what is left
// on the screen. good_file builds one small sound file; the tests change copies of it, by the edit
// functions or by a seeded generator, and load passes the bytes to the reader from memory. The
// message strings outlive a load, so they are emptied before each load of a changed file whose
// message is checked.
class DamagedTarga : public picture_machine {
protected:
    void SetUp() override { start("packed8"); }
    // A good coded 24-bit file of 6 x 4: rows of a run of 3 whites and a raw
    // packet of 3 greys.
    static std::vector<uint8_t> good_file() {
        std::vector<uint8_t> f(18, 0);
        f[2] = 10;
        put_le16(f.data() + 12, 6);
        put_le16(f.data() + 14, 4);
        f[16] = 24;
        for (int row = 0; row < 4; ++row) {
            // 0x82 is a run: the top bit is set and the low bits hold the count less one, so one
            // white pixel stands for 3. 0x02 has the top bit clear, so 3 pixels of its own follow.
            // A row takes 4 + 10 = 14 bytes and the file 18 + 4 * 14 = 74; the cuts below count on
            // these sizes.
            const std::vector<uint8_t> packets = {0x82, 255, 255, 255, 0x02, 50,  50,
                                                  50,   100, 100, 100, 150,  150, 150};
            f.insert(f.end(), packets.begin(), packets.end());
        }
        return f;
    }
    int16_t load(const std::vector<uint8_t>& file) {
        memory_source source(file.data(), file.size());
        rect area{};
        return read_targa(source, area, "C:\\BAD.TGA");
    }
};

using edit = std::function<void(std::vector<uint8_t>&)>;

edit cut_at(size_t n) {
    // Captured by value, because the edit runs long after the argument is gone.
    return [n](std::vector<uint8_t>& f) { f.resize(n); };
}
edit set_byte(size_t at, uint8_t v) {
    return [at, v](std::vector<uint8_t>& f) { f[at] = v; };
}
edit set_word(size_t at, uint16_t v) {
    return [at, v](std::vector<uint8_t>& f) { put_le16(f.data() + at, v); };
}

TEST_F(DamagedTarga, EveryDamageIsRefusedWithItsMessage) {
    const auto good = good_file();
    // The unchanged file must load first, or a refusal below would prove nothing about the damage.
    ASSERT_EQ(load(good), 0);
    EXPECT_EQ(message(), "");
    struct damage {
        const char* what;
        edit change;
    };
    const damage cases[] = {
        {"empty", cut_at(0)},
        {"truncated header", cut_at(17)},
        {"no pixels", cut_at(18)},
        {"truncated in a run packet", cut_at(18 + 2)},
        {"truncated in a raw packet", cut_at(18 + 4 + 5)},
        {"truncated before the last packet", cut_at(good.size() - 14)},
        {"truncated in the last pixel", cut_at(good.size() - 1)},
        {"bits per pixel 8", set_byte(16, 8)},
        {"bits per pixel 12", set_byte(16, 12)},
        {"bits per pixel 64", set_byte(16, 64)},
        {"bits per pixel 0", set_byte(16, 0)},
        {"width 0", set_word(12, 0)},
        {"height 0", set_word(14, 0)},
        {"a colour map longer than the file",
         [](std::vector<uint8_t>& f) {
             // 1000 entries of 3 bytes claim 3000 bytes, but only 56 follow the header.
             f[1] = 1;
             put_le16(f.data() + 5, 1000);
             f[7] = 24;
         }},
        {"a colour map of 12-bit entries",
         [](std::vector<uint8_t>& f) {
             f[1] = 1;
             put_le16(f.data() + 5, 1);
             f[7] = 12;
         }},
        {"an identification field longer than the file", set_byte(0, 255)},
        {"image type 0", set_byte(2, 0)},
        {"image type 1", set_byte(2, 1)},
        {"image type 3", set_byte(2, 3)},
        {"image type 9", set_byte(2, 9)},
        {"image type 11", set_byte(2, 11)},
        {"image type 32", set_byte(2, 32)},
        {"plain pixels cut short", set_byte(2, 2)},  // 56 bytes where 72 are due
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = good;
        c.change(file);
        // Without this, the text left by the case before could satisfy the checks below.
        write_string(327, "");
        write_string(328, "");
        EXPECT_EQ(load(file), -1);
        EXPECT_EQ(message(), "Cannot read the file:");
        EXPECT_EQ(message_name(), "C:\\BAD.TGA");
    }
}

TEST_F(DamagedTarga, RowsBeforeTheDamageStay) {
    drawing_flags = 0;
    // Colour 7 lies below the greys, which start at 16, so a pixel still at 7 was not painted.
    drv_clear(7);
    auto file = good_file();
    file.resize(18 + 14 + 5);  // one row, the run of the next and a packet byte
    EXPECT_EQ(load(file), -1);
    // Greys fall on entries 16 to 255 with the fraction dropped: 50 gives 16 + 46 = 62, 100 gives
    // 109 and 150 gives 156.
    const int row0[] = {
        255, 255, 255, 16 + 50 * 109 / 116, 16 + 100 * 109 / 116, 16 + 150 * 109 / 116};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixel(x, 0), row0[x]) << x;
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(x, 1), 255) << x;  // the run's pixels came
    EXPECT_EQ(pixel(3, 1), 7);
    EXPECT_EQ(palette[255].red, 255);  // the palette stays
}

// Random damage of every kind: each read either succeeds or is refused with
// message 403; the sanitizer build watches the buffers.
TEST_F(DamagedTarga, RandomDamageIsReadOrRefused) {
    const auto good = good_file();
    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The seed is fixed, so a failing round can be repeated.
        return (seed >> 8) & 0xFFFFu;
    };
    for (int round = 0; round < 3000; ++round) {
        auto file = good;
        file[2] = static_cast<uint8_t>(round % 2 == 0 ? 2 : 10);
        const uint8_t depths[] = {15, 16, 24, 32};
        file[16] = depths[round % 4];
        // Bits 4 and 5 choose the side and the end the file starts from; all four pairings come
        // round every 64 rounds.
        file[17] = static_cast<uint8_t>(round & 0x30);
        const int changes = 1 + static_cast<int>(next() % 6);
        for (int k = 0; k < changes; ++k) file[next() % file.size()] = static_cast<uint8_t>(next());
        // The cut must follow the changes: it may leave no bytes at all, and the remainder by
        // file.size() above would then divide by zero.
        if (next() % 4 == 0) file.resize(next() % file.size());
        drawing_flags = static_cast<int16_t>(round % 9 == 0 ? flag_targa_fit : 0) |
                        static_cast<int16_t>(round % 5 == 0 ? flag_targa_load : 0);
        write_string(327, "");
        const int16_t result = load(file);
        ASSERT_TRUE(result == 0 || (result == -1 && message() == "Cannot read the file:")) << round;
    }
}

}  // namespace
