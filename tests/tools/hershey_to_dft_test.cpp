// The font converter run as a program: Hershey glyphs mapped into DFT words
// worked out by hand, a glyph that does not fit refused, and the
// installation's fonts made again byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/dft_font.h"
#include "tests/support/test_machine.h"

namespace {

struct run_output {
    int status = -1;
    std::string output;
};

std::string converter() {
    return (std::filesystem::path(ZP_BINARY).parent_path() / "hershey_to_dft").string();
}

run_output run(const temporary_directory& dir, const std::string& arguments) {
    std::string command =
        "'" + converter() + "' " + arguments + " > '" + dir.file("out.txt") + "' 2>&1";
    int status = std::system(command.c_str());
    return {status == -1 ? -1 : (status >> 8) & 0xFF, dir.read("out.txt")};
}

// Glyph 0 (space) from -8 to 8; glyph 1 ('!') from -5 to 5 with a stroke
// from (0, -12) down to (0, 2), its text carried on to a second line.
const char* small_face =
    "12345  1JZ\n"
    "12345  3MWRF\n"
    "RT\n";

TEST(HersheyToDft, GlyphsBecomeWordsMeasuredFromTheLeftWithYUpward) {
    temporary_directory dir;
    dir.write("small.jhf", small_face);
    struct mapping_case {
        const char* options;
        int height, space, bang;
        uint16_t from, to;
    };
    const mapping_case cases[] = {
        // x = 0 - (-5) = 5; y = 1 + (9 - y): -12 gives 22, 2 gives 8.
        {"", 21, 16, 10, glyph_move(5, 22), glyph_pen(5, 8)},
        // Halved and rounded half away from zero: 2.5 -> 3, 10.5 -> 11, 3.5 -> 4.
        {"--scale=1/2", 11, 8, 5, glyph_move(3, 12), glyph_pen(3, 5)},
        {"--shift=-2 --baseline=2 --cap=10", 10, 16, 10, glyph_move(3, 15), glyph_pen(3, 1)},
    };
    for (const mapping_case& c : cases) {
        std::filesystem::remove(dir.file("SMALL.DFT"));
        run_output r = run(dir, std::string(c.options) + " '" + dir.file("small.jhf") + "' '" +
                                    dir.file("SMALL.DFT") + "'");
        ASSERT_EQ(r.status, 0) << c.options << r.output;
        std::vector<uint16_t> index(128, 0xFFFF);
        index[32] = 0;
        index[33] = 1;
        const std::vector<uint16_t> words = {static_cast<uint16_t>(c.space << 8 | 1),
                                             static_cast<uint16_t>(c.bang << 8 | 3), c.from, c.to};
        EXPECT_EQ(dir.read("SMALL.DFT"), dft_bytes(c.height, index, words)) << c.options;
    }
}

// A glyph whose strokes are wider than its bounds, or a bar between bounds
// of no width, would let the next glyph start on it or not move on at all:
// a glyph with strokes advances at least its strokes' width, and one unit.
TEST(HersheyToDft, AGlyphWithStrokesAdvancesAtLeastItsWidth) {
    temporary_directory dir;
    struct advance_case {
        const char* glyph;  // bounds and points after the count of pairs
        int advance;
    };
    const advance_case cases[] = {
        {"RRR>Rf", 1},    // a bar from y = -20 to 20 at x = 0, bounds 0 to 0
        {"PTMRWR", 10},   // bounds -2 to 2, a stroke from x = -5 to 5
        {"NVLRXR", 12},   // bounds -4 to 4, a stroke from x = -6 to 6
        {"JZMRWR", 16},   // bounds wider than the stroke: kept
        {"RRRR R", 0},    // a point without a stroke, bounds 0 to 0: kept
        {"RRRRRRRR", 1},  // a stroke of no length: a dot, one unit on
    };
    for (const advance_case& c : cases) {
        SCOPED_TRACE(c.glyph);
        const std::string pairs = std::to_string(std::string(c.glyph).size() / 2);
        dir.write("face.jhf",
                  "12345" + std::string(3 - pairs.size(), ' ') + pairs + c.glyph + "\n");
        std::filesystem::remove(dir.file("FACE.DFT"));
        run_output r = run(dir, "'" + dir.file("face.jhf") + "' '" + dir.file("FACE.DFT") + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string font = dir.read("FACE.DFT");
        ASSERT_GE(font.size(), 268u);
        // The space's glyph is the first of the glyph words, at offset 266.
        EXPECT_EQ(static_cast<unsigned char>(font[267]), c.advance);
    }
}

TEST(HersheyToDft, AGlyphOutsideTheRangeIsToldAndNothingIsWritten) {
    temporary_directory dir;
    // '"' reaches x = 17 - (-17) = 34; '#' lies 1 + 9 - 43 = -33 below.
    dir.write("wide.jhf", std::string(small_face) + "12345  2AccF\n12345  2JZR}\n");
    run_output r = run(dir, "'" + dir.file("wide.jhf") + "' '" + dir.file("WIDE.DFT") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output,
              "glyph 34 ('\"'): point (34, 22) outside -32..31\n"
              "glyph 35 ('#'): point (8, -33) outside -32..31\n" +
                  dir.file("WIDE.DFT") + ": not written\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("WIDE.DFT")));
}

TEST(HersheyToDft, TheInstallationsFontsAreMadeAgainByteForByte) {
    if (!std::filesystem::exists("/usr/share/hershey-fonts/futural.jhf"))
        GTEST_SKIP() << "hershey-fonts-data is not installed";
    temporary_directory dir;
    const std::string script = std::string(ZP_SOURCE_DIR) + "/scripts/make_fonts.sh";
    std::string command = "'" + script + "' '" + converter() + "' '" + dir.path() + "' > '" +
                          dir.file("out.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("out.txt");
    int fonts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().extension() != ".DFT") continue;
        ++fonts;
        const std::string name = entry.path().filename().string();
        std::ifstream committed(std::string(ZP_SOURCE_DIR) + "/data/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << committed.rdbuf();
        EXPECT_EQ(dir.read(name), bytes.str()) << name;
    }
    EXPECT_GE(fonts, 5);
}

}  // namespace
