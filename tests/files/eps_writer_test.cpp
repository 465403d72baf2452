// EPS output: every line of a small file, the colour table's edge values,
// Ghostscript's rendering of grey and CMYK files pixel for pixel, the
// bounding box, and failing disks.
#include <gtest/gtest.h>

#include <cmath>

#include "core/palette.h"
#include "files/1p_post.h"
#include "files/picture_stream.h"
#include "platform/dos/dos_drives.h"
#include "tests/files/targa_fixture.h"

namespace {

// Writes a painted picture out as PostScript and compares the bytes, or what Ghostscript makes of
// them, with values worked out from the palette. The fixture paints a pattern on a fresh display,
// so a pixel leads through its palette entry to the expected grey or ink values. Some tests call
// the writer on a memory sink and read back the text; others go through the file command path,
// where messages and the untouched picture can be checked too. The two formulas in the fixture are
// a second statement of the writer's colour rules and must change with them.
class EpsWriter : public picture_machine {
protected:
    void SetUp() override {
        start("packed8");
        spread_palette();
        paint_pattern();
    }
    // Collects the file in a 1 MiB buffer and keeps just the bytes the sink took. The buffer must
    // hold the largest file asked for: a grey 640 x 480 picture needs 480 lines of 1282 bytes,
    // about 615 KB.
    std::string written(const rect& a, int16_t mode, const char* name = "C:\\P.EPS") {
        std::vector<uint8_t> memory(1 << 20);
        memory_sink sink(memory.data(), memory.size());
        EXPECT_TRUE(write_eps(sink, a, name, mode));
        return std::string(memory.begin(), memory.begin() + static_cast<long>(sink.size()));
    }
    // The data lines of a file, without their CR LF.
    static std::vector<std::string> data_lines(const std::string& file, int first_line) {
        std::vector<std::string> lines;
        size_t at = 0;
        // Lines count from 1, as in the file. Whatever follows the last CR LF is dropped, so the
        // closing byte 4 does not become a line.
        for (int n = 1; at < file.size(); ++n) {
            size_t end = file.find("\r\n", at);
            if (end == std::string::npos) break;
            if (n >= first_line) lines.push_back(file.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    static std::string hex(int v) {
        const char digits[] = "0123456789ABCDEF";
        return std::string{digits[v >> 4], digits[v & 15]};
    }
    // The plain mean, rounded down: (10, 20, 30) gives 20, which is the 14 in the expected grey
    // row, and pure red gives 85, hex 55.
    static int grey(const rgb_entry& e) { return (e.red + e.green + e.blue) / 3; }
    static std::array<int, 4> cmyk(const rgb_entry& e) {
        int c = 255 - e.red, m = 255 - e.green, y = 255 - e.blue;
        // Half of the smallest ink, rounded down, moves to black and is taken off the other three.
        // For (10, 20, 30) the inks are 245, 235 and 225, so k is 112 and c, m, y become 133, 123
        // and 113.
        int k = std::min({c, m, y}) / 2;
        return {c - k, m - k, y - k, k};
    }
};

TEST_F(EpsWriter, EveryLineOfAGreyAndAColourFile) {
    palette[pixel(10, 20)] = rgb_entry{255, 255, 255};
    palette[pixel(11, 20)] = rgb_entry{10, 20, 30};
    palette[pixel(10, 21)] = rgb_entry{255, 0, 0};
    palette[pixel(11, 21)] = rgb_entry{0, 0, 0};
    // Both corners belong to the rectangle, so this is 2 x 2 pixels and the bounding box runs from
    // 36 to 36 + 2. The row y = 20 is the bottom one and comes first in the data.
    const rect a{10, 20, 11, 21};
    const std::string head =
        "%!PS-Adobe-2.0 EPSF-1.2\r\n%%Creator:Zarnik CADD\r\n%%For:Anyone\r\n"
        "%%Title:C:\\DIR\\P.EPS\r\n%%CreationDate:today\r\n%%DocumentProcSets:Zarnik CADD\r\n"
        "%%DocumentSuppliedProcSets:Zarnik CADD\r\n%%DocumentFonts:Courier\r\n"
        "%%BoundingBox: 36.00 36.00 38.00 38.00\r\n%%EndComments\r\n"
        "36.00 36.00 translate\r\n2.00 2.00 scale\r\n";
    const std::string tail = "%%Trailer\r\nshowpage\r\n%%EOF\r\n\x04";
    EXPECT_EQ(written(a, eps_grey, "C:\\DIR\\P.EPS"),
              head +
                  "/kstr 2 string def\r\n2 2 8 [2 0 0 2 0 0]\r\n"
                  "{currentfile kstr readhexstring pop} image\r\n"
                  "FF14\r\n5500\r\n" +
                  tail);
    EXPECT_EQ(written(a, eps_colour, "C:\\DIR\\P.EPS"),
              head +
                  "/cstr 2 string def\r\n/mstr 2 string def\r\n/ystr 2 string def\r\n"
                  "/kstr 2 string def\r\n2 2 8 [2 0 0 2 0 0]\r\n"
                  "{currentfile cstr readhexstring pop}\r\n"
                  "{currentfile mstr readhexstring pop}\r\n"
                  "{currentfile ystr readhexstring pop}\r\n"
                  "{currentfile kstr readhexstring pop}\r\ntrue 4 colorimage\r\n"
                  // Row y = 20: white and (10, 20, 30): c m y = 245 235 225, k = 112.
                  "0085\r\n007B\r\n0071\r\n0070\r\n"
                  // Row y = 21: red, then black.
                  "0080\r\nFF80\r\nFF80\r\n007F\r\n" +
                  tail);
}

TEST_F(EpsWriter, TheBoundingBoxOfAWholeScreen) {
    const std::string file = written(rect{0, 0, 639, 479}, eps_grey);
    const auto lines = data_lines(file, 9);
    EXPECT_EQ(lines[0], "%%BoundingBox: 36.00 36.00 676.00 516.00");
    EXPECT_EQ(lines[3], "640.00 480.00 scale");
    EXPECT_EQ(lines[5], "640 480 8 [640 0 0 480 0 0]");
    // Seven lines up to the image operator, one line a picture row, then the trailer, showpage and
    // end lines. A row of 640 pixels at two hex digits each is 1280 characters.
    EXPECT_EQ(lines.size(), 7u + 480u + 3u);
    for (size_t i = 7; i < 7 + 480; ++i) ASSERT_EQ(lines[i].size(), 1280u);
}

TEST_F(EpsWriter, GreyOnlyLooksAtTheDisplaysColours) {
    // On a 16-colour display entries from 16 on keep what they held.
    start("packed4");
    // A marker that white could not produce: its grey is 255. If the grey writer touched entry
    // 200, the marker would be gone; the colour writer does refill it, with no ink at all.
    eps_colour_table[200][3] = 0x5A;
    palette[200] = rgb_entry{255, 255, 255};
    written(rect{0, 0, 0, 0}, eps_grey);
    EXPECT_EQ(eps_colour_table[200][3], 0x5A);
    written(rect{0, 0, 0, 0}, eps_colour);
    EXPECT_EQ(eps_colour_table[200][0], 0);
    EXPECT_EQ(eps_colour_table[200][3], 0);
}

// Ghostscript at 72 dpi: one device pixel a picture pixel, the top row first.
TEST_F(EpsWriter, GhostscriptRendersEveryPixel) {
    const rect a{3, 5, 41, 30};  // 39 x 26
    const int w = 39, h = 26;
    write_eps_file(a, "C:\\GREY.EPS", eps_grey);
    write_eps_file(a, "C:\\COLOUR.EPS", eps_colour);
    EXPECT_EQ(message(), "");
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sOutputFile=- ";
    // The raw grey device keeps all 256 levels (its PGM sibling rounds odd ones).
    const std::string grey_raster = command_output(gs + "-sDEVICE=bit -dGrayValues=256 " +
                                                   quoted(dir.file("GREY.EPS")) + " 2>/dev/null");
    // Errors of Ghostscript are discarded, so a missing program or a rejected file shows up here
    // as a raster of the wrong size, before any byte is indexed.
    ASSERT_EQ(grey_raster.size(), 1u * w * h);
    const std::string cmyk_raster = command_output(gs + "-sDEVICE=bitcmyk -dGrayValues=256 " +
                                                   quoted(dir.file("COLOUR.EPS")) + " 2>/dev/null");
    ASSERT_EQ(cmyk_raster.size(), 4u * w * h);
    for (int t = 0; t < h; ++t)
        for (int x = 0; x < w; ++x) {
            // The raster starts at the top while picture rows count upwards, so raster row 0 is y
            // = 30 and row 25 is y = 5.
            const rgb_entry& e = palette[pixel(a.x0 + x, a.y1 - t)];
            ASSERT_EQ(static_cast<uint8_t>(grey_raster[t * w + x]), grey(e)) << x << "," << t;
            const auto want = cmyk(e);
            // The four inks of a pixel lie next to each other, in the order cyan, magenta, yellow,
            // black.
            for (int ink = 0; ink < 4; ++ink)
                ASSERT_EQ(static_cast<uint8_t>(cmyk_raster[4 * (t * w + x) + ink]), want[ink])
                    << x << "," << t << " ink " << ink;
        }

    // The marked area is the picture's, from (36, 36).
    const std::string box = command_output("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " +
                                           quoted(dir.file("COLOUR.EPS")) + " 2>&1");
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    // The bbox device reports on standard error, which is why the command merges the two streams.
    // The high-resolution line is used because the plain one is rounded to whole points.
    const size_t at = box.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << box;
    ASSERT_EQ(std::sscanf(box.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &bx0, &by0,
                          &bx1, &by1),
              4);
    EXPECT_NEAR(bx0, 36, 0.01);
    EXPECT_NEAR(by0, 36, 0.01);
    EXPECT_NEAR(bx1, 36 + w, 0.01);
    EXPECT_NEAR(by1, 36 + h, 0.01);
}

TEST_F(EpsWriter, FailuresShowTheirMessageAndRemoveTheProgressLine) {
    // With D: mapped to /dev, the name D:\FULL reaches the device that opens normally but refuses
    // data as a full disk would. The missing directory NONE covers the other case, a file that
    // cannot be created.
    ASSERT_TRUE(dos_map_drive('D', "/dev"));
    write_eps_file(rect{0, 0, 9, 9}, "C:\\NONE\\X.EPS", eps_grey);
    EXPECT_EQ(message(), "Cannot close the file:");
    EXPECT_EQ(message_name(), "C:\\NONE\\X.EPS");
    for (int16_t mode : {eps_grey, eps_colour}) {
        // Cleared each round, or the message of the round before would satisfy the check.
        write_string(327, "");
        write_eps_file(rect{0, 0, 639, 99}, "D:\\FULL", mode);
        EXPECT_EQ(message(), "Cannot close the file:");
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, y), pattern(x, y)) << x << "," << y;
        EXPECT_EQ(chart_display().mode, write_xor);
    }
    // A sink that fills up in the data: no trailer.
    std::vector<uint8_t> memory(2000);
    // A colour row of 100 pixels takes four lines of 202 bytes, 808 in all, so 2000 bytes run out
    // before the third picture row, well after the header.
    memory_sink sink(memory.data(), memory.size());
    EXPECT_FALSE(write_eps(sink, rect{0, 0, 99, 99}, "C:\\P.EPS", eps_colour));
}

}  // namespace
