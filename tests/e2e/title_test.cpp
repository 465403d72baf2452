// The title screen of the installation: the title picture shown with its
// own colours over the title texts, at 640 x 480 and centred at 1024 x 768,
// then the interface colours back and the picture cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_machine.h"

namespace {

class Title : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir);
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/PAINT.DPI",
                                   dir.file("PAINT.DPI"));
        // The page the title script saved, as its drawing run left it.
        ASSERT_TRUE(read_png(std::string(ZP_SOURCE_DIR) + "/docs/title_640.png", drawn));
        ASSERT_EQ(drawn.width, 640);
        ASSERT_EQ(drawn.height, 480);
    }
    png_picture shot(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    // Pixels of the shot at (left, top) that differ in colour from the drawing.
    int differences(const png_picture& p, int left, int top) const {
        int differ = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // The drawing run's cursor, parked in its corner.
                if (x >= 600 && y >= 420) continue;
                differ += p.palette[p.at(left + x, top + y)] != drawn.palette[drawn.at(x, y)];
            }
        return differ;
    }
    temporary_directory dir;
    png_picture drawn;
};

// The interface colours of the menu file, 0xRRGGBB.
std::vector<uint32_t> interface_colours() {
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat");
    std::vector<uint32_t> colours(16, 0);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream record(line);
        std::string kind;
        int n, r, g, b;
        if (record >> kind >> n >> r >> g >> b && kind == "C" && n >= 0 && n < 16)
            colours[n] = static_cast<uint32_t>(r << 16 | g << 8 | b);
    }
    return colours;
}

// A wait begins once the title picture has loaded, and the title's ten
// seconds count from the start: a short wait finds the title still up.
TEST_F(Title, ThePictureShowsWithItsColoursThenTheInterfaceColoursReturn) {
    run_result r = run_zpaint(
        dir.path(), {},
        "wait 100\nshot title.png\nkey Esc\nwait 5\nmove 639 0\nwait 3\nshot after.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture title = shot("title.png");
    ASSERT_EQ(title.width, 640);
    EXPECT_EQ(differences(title, 0, 0), 0);

    // The picture's colours 0 to 15 are its own, not the interface's.
    const std::vector<uint32_t> interface = interface_colours();
    png_picture after = shot("after.png");
    int own_colours = 0;
    for (int i = 0; i < 16; ++i) {
        own_colours += title.palette[i] != interface[i];
        EXPECT_EQ(after.palette[i], interface[i]) << i;
    }
    EXPECT_GE(own_colours, 10);
    // Cleared to colour 0, but for the cursor in the corner.
    for (int y = 40; y < 480; ++y)
        for (int x = 0; x < 600; ++x) ASSERT_EQ(after.at(x, y), 0) << x << "," << y;
}

TEST_F(Title, AtTenTwentyFourTheTitleTextShowsBelowTheCentredPicture) {
    run_result r = run_zpaint(dir.path(), {"--screen=1024x768"}, "wait 100\nshot title.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture title = shot("title.png");
    ASSERT_EQ(title.width, 1024);
    ASSERT_EQ(title.height, 768);
    EXPECT_EQ(differences(title, 192, 144), 0);
    // Cells of 12 x 30: the title's box spans picture rows 97 to 120, the
    // screen's rows 647 to 670, below the picture (rows 144 to 623).
    int lit = 0;
    for (int y = 647; y <= 670; ++y)
        for (int x = 0; x < 1024; ++x) lit += title.palette[title.at(x, y)] == 0xFFFFFF;
    EXPECT_GT(lit, 200);
}

// The notice of message 402 opens over the title in the interface's grey.
TEST_F(Title, AMissingDefaultFontIsToldOverTheTitle) {
    const uint32_t grey = interface_colours()[5];
    auto grey_pixels = [&](const png_picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += p.palette[p.at(x, y)] == grey;
        return n;
    };
    std::filesystem::remove(dir.file("PAINT.DPI"));
    ASSERT_EQ(run_zpaint(dir.path(), {}, "wait 3\nshot with.png\n").status, 0);
    std::filesystem::remove(dir.file("DEFAULT.DFT"));
    ASSERT_EQ(run_zpaint(dir.path(), {}, "wait 3\nshot without.png\n").status, 0);
    EXPECT_EQ(grey_pixels(shot("with.png")), 0);
    EXPECT_GT(grey_pixels(shot("without.png")), 10000);
}

}  // namespace
