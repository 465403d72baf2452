// The installation's headless demo (data/demo.txt), run as scripts/run.sh
// runs it: in a folder set up from data/. Its pictures show what the
// program is: a gradient through colours of the palette, colours picked
// from the palette, vector text in two fonts, and a slide imported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/test_machine.h"

namespace {

class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(ZP_SOURCE_DIR) + "/data"))
            std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
        std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/demo.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        run_result r = run_zpaint(dir.path(), {}, text.str());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "");
    }
    png_picture shot(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    temporary_directory dir;
};

int pixels_of(const png_picture& p, int index, int top, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < p.width; ++x) n += p.at(x, y) == index;
    return n;
}

TEST_F(Demo, PaintsWithThePaletteAndImportsTheSlide) {
    for (const char* name : {"title.png", "painting.png", "slide.png", "menu.png"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;

    png_picture painting = shot("painting.png");
    ASSERT_EQ(painting.width, 640);
    // The sky: a gradient through the sixteen tints of the palette's hue
    // 225 (entries 176 to 191, lightest first), darker upward, in the
    // column right of the text and above the hill.
    std::set<int> tints;
    for (int y = 0; y < 370; ++y) {
        const int index = painting.at(625, y);
        EXPECT_TRUE(index >= 176 && index <= 191) << y << ": " << index;
        tints.insert(index);
    }
    // Sixteen bands over 480 rows: 370 rows hold at least twelve.
    EXPECT_GE(tints.size(), 12u);
    EXPECT_GT(painting.at(625, 2), painting.at(625, 365));
    // Tint 8 of hue 225: lightness and saturation 0.5 give 63, 95, 191.
    EXPECT_EQ(painting.palette[184], 0x3F5FBFu);
    // The sun and the hills in colours picked from the palette's grid.
    EXPECT_GT(pixels_of(painting, 56, 240, 360), 5000);
    EXPECT_GT(pixels_of(painting, 104, 220, 479), 20000);
    EXPECT_GT(pixels_of(painting, 108, 370, 479), 10000);
    // The two lines of text, white, the gothic one above the italic one.
    EXPECT_GT(pixels_of(painting, 15, 55, 135), 1000);
    EXPECT_GT(pixels_of(painting, 15, 150, 205), 1000);

    // The slide on the cleared picture, in the slide colour scheme.
    png_picture slide = shot("slide.png");
    EXPECT_EQ(slide.palette[2], 0xFFFF00u);
    EXPECT_EQ(slide.palette[30], 0xFF8000u);
    for (int y = 0; y <= 20; ++y) EXPECT_EQ(slide.at(625, y), slide.at(625, 0)) << y;
    // The Tools menu over it, its title bar in interface colour 8.
    EXPECT_GT(pixels_of(shot("menu.png"), 8, 0, 479), 5000);
}

}  // namespace
