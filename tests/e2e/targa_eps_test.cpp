// Targa and EPS through the installation's menus: a picture made by netpbm
// is exported whole as Targa and, in a box dragged over it, as colour EPS;
// a second run loads the Targa file in grey and in colour. netpbm and
// Ghostscript read the files; the pages are compared with what they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/files/targa_fixture.h"
#include "tests/support/test_machine.h"

namespace {

uint32_t colour_of(int x, int row) {
    const int i = (x / 10 + (row / 10) * 7) % 256;
    return static_cast<uint32_t>(i * 37 % 256) << 16 |
           static_cast<uint32_t>((i * 91 + 13) % 256) << 8 | static_cast<uint32_t>(255 - i);
}

// The cursor's places during the runs: the top right corner, where the
// pages are taken, and the OK button, where the commands start.
bool near_a_cursor(int x, int row) {
    return (x >= 590 && row <= 45) || (x >= 400 && x <= 470 && row >= 185 && row <= 245);
}

class TargaEpsMenus : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                                   dir.file("PAINT_MN.DAT"));
        std::filesystem::create_directory(dir.file("PICS"));
        std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
        ppm << "P6\n640 480\n255\n";
        for (int row = 0; row < 480; ++row)
            for (int x = 0; x < 640; ++x) {
                const uint32_t c = colour_of(x, row);
                ppm << static_cast<char>(c >> 16) << static_cast<char>(c >> 8)
                    << static_cast<char>(c);
            }
    }
    png_picture page(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    temporary_directory dir;
};

TEST_F(TargaEpsMenus, SaveARegionAsTargaAndEpsAndLoadTheTargaFile) {
    const std::string make = "ppmtoilbm -fixplanes 8 " + quoted(dir.file("in.ppm")) + " > " +
                             quoted(dir.file("PICS/IN.IFF")) + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);

    // F7, Targa (the whole picture is the region at first), a name, OK; then
    // "Drag a box", EPS colour, the box dragged, a name, OK.
    run_result first = run_zpaint(
        dir.path(), {"-R=C:\\PICS", "IN.IFFX"},
        "key Esc\nmove 630 5\nwait 3\npage before.png\n"
        "move 320 240\nkey F7\nwait 3\nclick 1 474 158\nwait 3\n" +
            typed("OUT") +
            "click 1 429 215\nwait 5\n"
            "move 320 240\nkey F7\nwait 3\nclick 1 474 340\nwait 2\nclick 1 474 262\nwait 2\n"
            "drag 2 100 100 300 250\nwait 3\n" +
            typed("BOX") + "click 1 429 215\nwait 5\nmove 630 5\nwait 3\n");
    ASSERT_EQ(first.status, 0) << first.output;
    const png_picture before = page("before.png");
    ASSERT_EQ(before.width, 640);
    EXPECT_EQ(before.palette[before.at(15, 25)], colour_of(15, 25));

    // The Targa file holds the page's colours.
    const rgb_picture targa = netpbm_reading(dir.file("OUT.TGA"));
    ASSERT_EQ(targa.width, 640);
    ASSERT_EQ(targa.height, 480);
    int compared = 0;
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x) {
            if (near_a_cursor(x, row)) continue;
            const uint32_t want = before.palette[before.at(x, row)];
            const uint8_t* got = targa.at(x, row);
            ASSERT_EQ(static_cast<uint32_t>(got[0] << 16 | got[1] << 8 | got[2]), want)
                << x << "," << row;
            ++compared;
        }
    EXPECT_GT(compared, 290000);

    // The EPS file holds the dragged box, screen (100, 100) to (300, 250).
    std::ifstream eps_file(dir.file("BOX.EPS"), std::ios::binary);
    std::string eps((std::istreambuf_iterator<char>(eps_file)), {});
    EXPECT_NE(eps.find("%%BoundingBox: 36.00 36.00 237.00 187.00\r\n"), std::string::npos);
    const std::string cmyk = command_output(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=bitcmyk -dGrayValues=256 "
        "-sOutputFile=- " +
        quoted(dir.file("BOX.EPS")) + " 2>/dev/null");
    ASSERT_EQ(cmyk.size(), 4u * 201 * 151);
    for (int t = 0; t < 151; ++t)
        for (int x = 0; x < 201; ++x) {
            const uint32_t c = before.palette[before.at(100 + x, 100 + t)];
            const int cy = 255 - static_cast<int>(c >> 16),
                      mg = 255 - static_cast<int>(c >> 8 & 255),
                      ye = 255 - static_cast<int>(c & 255);
            const int k = std::min({cy, mg, ye}) / 2;
            const int want[4] = {cy - k, mg - k, ye - k, k};
            for (int ink = 0; ink < 4; ++ink)
                ASSERT_EQ(static_cast<uint8_t>(cmyk[4 * (t * 201 + x) + ink]), want[ink])
                    << x << "," << t << " ink " << ink;
        }

    // A second run loads the Targa file: in 240 greys, then with "In colour"
    // turned on, into the colour cube with the dither.
    const std::string load = "move 320 240\nkey F7\nwait 3\nclick 1 316 262\nwait 3\n";
    run_result second =
        run_zpaint(dir.path(), {},
                   "key Esc\n" + load + typed("OUT.TGA") +
                       "click 1 429 215\nwait 5\nmove 630 5\nwait 3\npage grey.png\n" + load +
                       "click 1 429 267\nwait 2\n" + typed("OUT.TGA") +
                       "click 1 429 215\nwait 5\nmove 630 5\nwait 3\npage colour.png\n");
    ASSERT_EQ(second.status, 0) << second.output;
    const png_picture grey = page("grey.png"), colour = page("colour.png");
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x) {
            if (near_a_cursor(x, row)) continue;
            const uint8_t* c = targa.at(x, row);
            const int y = 479 - row;
            ASSERT_EQ(grey.at(x, row), expected_index(4, c[0], c[1], c[2], x, y))
                << x << "," << row;
            ASSERT_EQ(colour.at(x, row), expected_index(1, c[0], c[1], c[2], x, y))
                << x << "," << row;
        }
}

}  // namespace
