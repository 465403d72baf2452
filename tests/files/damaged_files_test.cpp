// Damaged picture files: each one is refused with message 403 and the file
// name, reads nothing outside the loader's buffers, and leaves the display
// as the loader found it up to the rows already placed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "files/byte_order.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "tests/files/picture_fixture.h"

namespace {

class DamagedFiles : public picture_machine {
protected:
    // A good 16-colour planar file of 20 x 3: 56 + 48 header bytes, 12 rows.
    std::vector<uint8_t> good_file() {
        paint_pattern();
        std::vector<uint8_t> memory(8192);
        memory_sink sink(memory.data(), memory.size());
        EXPECT_TRUE(write_picture(sink, rect{0, 0, 19, 2}, save_display_layout));
        memory.resize(sink.size());
        return memory;
    }
    int16_t load(const std::vector<uint8_t>& file, int16_t mode = load_interactive) {
        memory_source source(file.data(), file.size());
        rect area{0, 0, 0, 0};
        return read_picture(source, area, "C:\\BAD.DPI", mode);
    }
};

using edit = std::function<void(std::vector<uint8_t>&)>;

edit cut_at(size_t n) {
    return [n](std::vector<uint8_t>& f) { f.resize(n); };
}
edit set_byte(size_t at, uint8_t v) {
    return [at, v](std::vector<uint8_t>& f) { f[at] = v; };
}
edit set_id(size_t at, const char* id) {
    return [at, id](std::vector<uint8_t>& f) { std::memcpy(f.data() + at, id, 4); };
}
// Replaces the body with one stored row of the given bytes.
edit body(std::vector<uint8_t> rows) {
    return [rows](std::vector<uint8_t>& f) {
        f.resize(56 + 48);
        f.insert(f.end(), rows.begin(), rows.end());
    };
}

TEST_F(DamagedFiles, EveryDamageIsRefusedWithItsMessage) {
    start("planar4");
    const auto good = good_file();
    ASSERT_EQ(load(good), 0);
    struct damage {
        const char* what;
        edit change;
    };
    const size_t cmap_end = 48 + 48;
    std::vector<uint8_t> long_code = {0x01, 0x09};  // 2305 bytes of code
    std::vector<uint8_t> runs = {0x22, 0x00};       // 34 runs of 127: past 2048 bytes
    for (int i = 0; i < 17; ++i) runs.insert(runs.end(), {127, 1});
    const damage cases[] = {
        {"empty", cut_at(0)},
        {"cut in FORM length", cut_at(6)},
        {"cut before the type", cut_at(8)},
        {"cut before BMHD", cut_at(12)},
        {"cut in BMHD length", cut_at(18)},
        {"cut in BMHD", cut_at(30)},
        {"cut before CMAP", cut_at(40)},
        {"cut in CMAP length", cut_at(46)},
        {"cut in the palette", cut_at(60)},
        {"cut before BODY", cut_at(cmap_end)},
        {"cut in BODY length", cut_at(cmap_end + 6)},
        {"cut before the rows", cut_at(cmap_end + 8)},
        {"cut in a row length", cut_at(cmap_end + 9)},
        {"cut in the last row", cut_at(good.size() - 1)},
        {"wrong FORM", set_id(0, "FORX")},
        {"wrong form type", set_id(8, "PBM ")},
        {"wrong BMHD", set_id(12, "BMHX")},
        {"wrong CMAP", set_id(40, "CMAX")},
        {"wrong BODY", set_id(cmap_end, "BODX")},
        {"a chunk between CMAP and BODY in a native file", set_id(cmap_end, "CRNG")},
        {"planes 0", set_byte(28, 0)},
        {"planes 9", set_byte(28, 9)},
        {"compression 1 literal past the row",
         [](std::vector<uint8_t>& f) {
             f[30] = 1;
             f.resize(56 + 48);
             f.insert(f.end(), {4, 1, 2, 3, 4, 5});  // 5 bytes for a row of 4
         }},
        {"compression 1 run past the row",
         [](std::vector<uint8_t>& f) {
             f[30] = 1;
             f.resize(56 + 48);
             f.insert(f.end(), {0xFB, 7});  // 6 bytes for a row of 4
         }},
        {"compression 1 cut",
         [](std::vector<uint8_t>& f) {
             f[30] = 1;
             f.resize(56 + 48);
             f.insert(f.end(), {1, 2});
         }},
        {"compression 0 cut",
         [](std::vector<uint8_t>& f) {
             f[30] = 0;
             f.resize(56 + 48 + 7);
         }},
        {"a code longer than the row buffer", body(long_code)},
        {"a code decoding past the plane buffer", body(runs)},
        {"rows wider than the plane buffer",
         [](std::vector<uint8_t>& f) {
             put_le16(f.data() + 20, 20000);  // 2500 bytes a plane row
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = good;
        c.change(file);
        write_string(327, "");
        write_string(328, "");
        EXPECT_EQ(load(file), -1);
        EXPECT_EQ(message(), "Cannot read the file:");
        EXPECT_EQ(message_name(), "C:\\BAD.DPI");
    }
}

TEST_F(DamagedFiles, TheStampRestoresTheDisplayDescription) {
    start("planar4");
    auto file = good_file();
    file.resize(file.size() - 3);
    EXPECT_EQ(load(file, load_as_brush), -1);
    EXPECT_EQ(plane_count, 4);
    EXPECT_EQ(pixels_per_word, 16);
}

// Random damage of every kind: each load either succeeds or is refused with
// message 403; the sanitizer build watches the buffers.
TEST_F(DamagedFiles, RandomDamageIsLoadedOrRefused) {
    start("packed4");
    const auto good = good_file();
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFu;
    };
    for (int round = 0; round < 3000; ++round) {
        auto file = good;
        file[28] = static_cast<uint8_t>(1 + round % 8);               // any depth
        file[30] = static_cast<uint8_t>(round % 3);                   // any compression
        if (round % 5 == 0) file[31] = 1;                             // packed rows
        if (round % 7 == 0) std::memcpy(file.data() + 8, "ILBM", 4);  // big-endian
        const int changes = 1 + static_cast<int>(next() % 8);
        for (int k = 0; k < changes; ++k) file[next() % file.size()] = static_cast<uint8_t>(next());
        if (next() % 4 == 0) file.resize(next() % file.size());
        write_string(327, "");
        rect area{static_cast<int16_t>(next() % 700), static_cast<int16_t>(next() % 500), 0, 0};
        area.x0 = static_cast<int16_t>(area.x0 - 50);
        memory_source source(file.data(), file.size());
        const int16_t mode = round % 11 == 0 ? load_as_brush : load_interactive;
        const int16_t result = read_picture(source, area, "C:\\BAD.DPI", mode);
        ASSERT_TRUE(result == 0 || (result == -1 && message() == "Cannot read the file:")) << round;
        ASSERT_EQ(plane_count, 4);
    }
}

// A code that decodes to a byte more than the row holds is not damage.
TEST_F(DamagedFiles, ASurplusByteInARowIsIgnored) {
    start("packed8");
    paint_pattern();
    std::vector<uint8_t> memory(8192);
    memory_sink sink(memory.data(), memory.size());
    ASSERT_TRUE(write_picture(sink, rect{0, 0, 3, 0}, save_display_layout));
    memory.resize(56 + 768);
    // One row of 4 bytes, coded as a literal of 5.
    memory.insert(memory.end(), {6, 0, 0xFB, 9, 8, 7, 6, 5});
    drv_clear(1);
    ASSERT_EQ(load(memory), 0);
    EXPECT_EQ(message(), "");
    const int want[] = {9, 8, 7, 6, 1};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(x, 0), want[x]) << x;
}

// Odd sizes that are not damage: the first 256 colours of a long palette.
TEST_F(DamagedFiles, ALongPaletteKeepsItsFirstColours) {
    start("planar4");
    auto file = good_file();
    std::vector<uint8_t> extra(3 * 300, 0);
    for (size_t i = 0; i < extra.size(); ++i) extra[i] = static_cast<uint8_t>(i / 3);
    file.erase(file.begin() + 48, file.begin() + 96);
    file.insert(file.begin() + 48, extra.begin(), extra.end());
    put_le32(file.data() + 44, 900);
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(saved_palette[255].red, 255);
    EXPECT_EQ(pixel(19, 2), pattern(19, 2) & 15);
}

}  // namespace
