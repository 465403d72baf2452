// The three Targa writers: the colours of each output pixel from the palette
// and the filter weights, checked through netpbm's and Pillow's reading of
// the files; the header, small regions, the progress line and failing disks.
#include "files/targa_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/palette.h"
#include "driver/picture_row.h"
#include "files/picture_stream.h"
#include "files/targa_files.h"
#include "menu/file_dialog.h"
#include "platform/dos/dos_drives.h"
#include "tests/files/targa_fixture.h"

namespace {

class TargaWriter : public picture_machine {
protected:
    void SetUp() override {
        start("packed8");
        spread_palette();
        paint_pattern();
    }
    // Colour index 0 outside the region (the writers' rule), the palette inside.
    rgb_entry colour(const rect& a, int dx, int y) const {
        const int x = a.x0 + dx;
        if (x > a.x1 || y < a.y0 || y > a.y1) return palette[0];
        return palette[pixel(x, y)];
    }
    // Output pixel (k, row) of each writer, worked out from its definition.
    rgb_entry expected(int16_t mode, const rect& a, int k, int row) const {
        int32_t s[3] = {0, 0, 0};
        auto add = [&](const rgb_entry& e, int weight) {
            s[0] += weight * e.red;
            s[1] += weight * e.green;
            s[2] += weight * e.blue;
        };
        if (mode == targa_plain) return colour(a, k, a.y0 + row);
        if (mode == targa_half_size) {
            const int weights[4][4] = {{0, 1, 1, 0}, {1, 2, 2, 1}, {1, 2, 2, 1}, {0, 1, 1, 0}};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    add(colour(a, 1 + 2 * k + i, a.y0 + 2 * row - 1 + j), weights[j][i]);
        } else {
            const int weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (k + i - 1 >= 0)  // the column left of the region is left out
                        add(colour(a, k + i - 1, a.y0 + row + j - 1), weights[j][i]);
        }
        return rgb_entry{static_cast<int16_t>(s[0] / 16), static_cast<int16_t>(s[1] / 16),
                         static_cast<int16_t>(s[2] / 16)};
    }
    void expect_picture(const rgb_picture& p, int16_t mode, const rect& a, int w, int h) const {
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        for (int row = 0; row < h; ++row)
            for (int k = 0; k < w; ++k) {
                const uint8_t* got = p.at(k, h - 1 - row);  // the file's first row is the lowest
                const rgb_entry want = expected(mode, a, k, row);
                ASSERT_EQ(got[0], want.red) << k << "," << row;
                ASSERT_EQ(got[1], want.green) << k << "," << row;
                ASSERT_EQ(got[2], want.blue) << k << "," << row;
            }
    }
};

TEST_F(TargaWriter, OtherProgramsReadTheColoursOfTheWeights) {
    const rect a{5, 7, 27, 23};  // 23 x 17
    struct writer {
        int16_t mode;
        const char* file;
        int w, h;
    };
    const writer writers[] = {
        {targa_plain, "PLAIN.TGA", 23, 17},
        {targa_half_size, "HALF.TGA", 23 / 2 - 3, 17 / 2 - 3},
        {targa_smoothed, "SMOOTH.TGA", 23, 17},
    };
    for (const auto& c : writers) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(write_targa_file(c.mode, a, ("C:\\" + std::string(c.file)).c_str()), 0);
        EXPECT_EQ(message(), "");
        auto f = file_bytes(dir, c.file);
        ASSERT_EQ(f.size(), 18u + 3u * c.w * c.h);
        expect_picture(netpbm_reading(dir.file(c.file)), c.mode, a, c.w, c.h);
        expect_picture(pillow_reading(dir.file(c.file)), c.mode, a, c.w, c.h);
    }
}

// The rows come through the row read-back on every display layout.
TEST_F(TargaWriter, EveryDisplayLayout) {
    for (const char* layout : {"planar1", "planar2", "planar3", "planar8", "packed4"}) {
        SCOPED_TRACE(layout);
        start(layout);
        paint_pattern();
        const rect a{13, 2, 40, 21};
        for (int16_t mode : {targa_plain, targa_half_size, targa_smoothed}) {
            std::vector<uint8_t> memory(8192);
            memory_sink sink(memory.data(), memory.size());
            ASSERT_TRUE(write_targa(sink, mode, a));
            // The file's bytes as a picture, top row first.
            rgb_picture p{le16(memory, 12), le16(memory, 14), {}};
            for (int t = 0; t < p.height; ++t)
                for (int k = 0; k < p.width; ++k) {
                    const uint8_t* b = memory.data() + 18 + 3 * ((p.height - 1 - t) * p.width + k);
                    p.rgb.insert(p.rgb.end(), {b[2], b[1], b[0]});
                }
            expect_picture(p, mode, a, mode == targa_half_size ? 11 : 28,
                           mode == targa_half_size ? 7 : 20);
        }
    }
}

TEST_F(TargaWriter, RegionsAtTheEdgesOfTheFilters) {
    struct region_case {
        const char* what;
        int16_t mode;
        rect area;
        int w, h;
    };
    const region_case cases[] = {
        {"1 x 1 plain", targa_plain, {0, 0, 0, 0}, 1, 1},
        {"10 x 10 half size", targa_half_size, {3, 3, 12, 12}, 2, 2},
        {"one column smoothed", targa_smoothed, {30, 0, 30, 9}, 1, 10},
        {"one row smoothed", targa_smoothed, {0, 479, 11, 479}, 12, 1},
        {"8 x 8 half size: one pixel", targa_half_size, {100, 100, 107, 107}, 1, 1},
        // Narrower or lower than 8: still one pixel, colour index 0 beyond the region.
        {"7 x 20 half size", targa_half_size, {100, 100, 106, 119}, 1, 7},
        {"20 x 3 half size", targa_half_size, {100, 100, 119, 102}, 7, 1},
        {"1 x 1 half size", targa_half_size, {50, 50, 50, 50}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> memory(8192);
        memory_sink sink(memory.data(), memory.size());
        ASSERT_TRUE(write_targa(sink, c.mode, c.area));
        memory.resize(sink.size());
        ASSERT_EQ(memory.size(), 18u + 3u * c.w * c.h);
        EXPECT_EQ(le16(memory, 12), c.w);
        EXPECT_EQ(le16(memory, 14), c.h);
        dir.write("EDGE.TGA", std::string(memory.begin(), memory.end()));
        expect_picture(pillow_reading(dir.file("EDGE.TGA")), c.mode, c.area, c.w, c.h);
    }
}

// The XOR progress line comes and goes: the picture is as before and the
// driver is left in XOR mode, on every writer and after a failed write.
TEST_F(TargaWriter, TheProgressLineLeavesThePictureAsItWas) {
    for (int16_t mode : {targa_plain, targa_half_size, targa_smoothed}) {
        for (size_t room : {size_t{100000}, size_t{18 + 3 * 7}}) {
            SCOPED_TRACE(testing::Message() << mode << " " << room);
            std::vector<uint8_t> memory(room);
            memory_sink sink(memory.data(), memory.size());
            EXPECT_EQ(write_targa(sink, mode, rect{20, 30, 59, 69}), room > 1000);
            for (int y = 25; y < 75; ++y)
                for (int x = 15; x < 65; ++x)
                    ASSERT_EQ(pixel(x, y), pattern(x, y)) << x << "," << y;
            EXPECT_EQ(chart_display().mode, write_xor);
        }
    }
}

TEST_F(TargaWriter, FailingDisksAreReportedWithTheirMessages) {
    ASSERT_TRUE(dos_map_drive('D', "/dev"));
    struct failure {
        const char* what;
        const char* name;
        rect area;
        const char* message;
    };
    const failure cases[] = {
        {"no such directory", "C:\\NONE\\X.TGA", {0, 0, 9, 9}, "Cannot write the file:"},
        // The disk fills up while the pixels are written.
        {"full disk, large file", "D:\\FULL", {0, 0, 199, 199}, "Cannot write the file:"},
        // The stream's buffer takes all of it; closing writes it out and fails.
        {"full disk, small file", "D:\\FULL", {0, 0, 9, 9}, "Cannot close the file:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_string(327, "");
        write_string(328, "");
        EXPECT_EQ(write_targa_file(targa_plain, c.area, c.name), -1);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(message_name(), c.name);
    }
}

TEST_F(TargaWriter, TheEntryAddsTheExtensionAndMakesTheListingStale) {
    char name[80] = "C:\\SHOT";
    rect a{0, 0, 3, 3};
    listing_current = 1;
    EXPECT_EQ(targa_file_io(targa_half_size, a, name), 0);
    EXPECT_STREQ(name, "C:\\SHOT.TGA");
    EXPECT_EQ(listing_current, 0);
    EXPECT_EQ(file_bytes(dir, "SHOT.TGA").size(), 18u + 3u);
    listing_current = 1;
    EXPECT_EQ(targa_file_io(5, a, name), -1);
    EXPECT_EQ(targa_file_io(0, a, name), -1);
    EXPECT_EQ(listing_current, 1);
}

}  // namespace
