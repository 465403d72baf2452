// PNG pictures through the installation's menus: a PNG made by Pillow loaded
// with F8 and placed, the page saved with Save PNG in the save menu (F9) and
// read back by Pillow with the page's indexes and palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

TEST(PngMenus, LoadAPillowPngAndSaveThePageAsPng) {
    temporary_directory dir;
    std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                               dir.file("PAINT_MN.DAT"));
    dir.write("make.py",
              "from PIL import Image\nim = Image.new('P', (30, 12))\n"
              "im.putpalette([c for i in range(16) for c in (i * 16, 255 - i * 16, i * 5)])\n"
              "im.putdata([(x + 2 * y) % 16 for y in range(12) for x in range(30)])\n"
              "im.save('IN.PNG', bits=4)\n");
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && /usr/bin/python3 make.py").c_str()), 0);

    // F8 and the name, OK, then a click places the picture's upper right
    // corner at screen (400, 200); F9, the name, Save PNG (226..422, 72..92
    // of the 430 x 270 menu from (320, 240), at (105, 105)).
    run_result r = run_zpaint(dir.path(), {},
                              "key Esc\nmove 320 240\nkey F8\nwait 3\n" + typed("IN.PNG") +
                                  "click 1 429 215\nwait 3\nmove 400 200\nwait 2\nclick 1 400 200\n"
                                  "wait 5\nmove 639 479\nwait 2\npage page.png\n"
                                  "move 320 240\nkey F9\nwait 3\n" +
                                  typed("OUT") + "click 1 429 292\nwait 5\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture page;
    ASSERT_TRUE(read_png(dir.file("page.png"), page));
    // The picture is where the placement put it: the box of its non-zero
    // pixels, away from the cursor, holds it from its top left corner.
    int left = 640, top = 480;
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 600; ++x)
            if (page.at(x, y) != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    ASSERT_LT(left, 600);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(page.at(left + x, top + y), (x + 2 * y) % 16) << x << "," << y;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(page.palette[i], (static_cast<uint32_t>(i * 16) << 16) |
                                       (static_cast<uint32_t>(255 - i * 16) << 8) |
                                       static_cast<uint32_t>(i * 5));

    ASSERT_TRUE(std::filesystem::exists(dir.file("OUT.PNG")));
    dir.write("read.py",
              "from PIL import Image\nim = Image.open('OUT.PNG')\nprint(im.mode, *im.size)\n"
              "print(*im.getpalette())\nprint(*im.getdata())\n");
    ASSERT_EQ(
        std::system(("cd '" + dir.path() + "' && /usr/bin/python3 read.py > out.txt").c_str()), 0);
    std::istringstream out(dir.read("out.txt"));
    std::string mode;
    int w = 0, h = 0;
    out >> mode >> w >> h;
    EXPECT_EQ(mode, "P");
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    for (int i = 0; i < 256; ++i) {
        int red = 0, green = 0, blue = 0;
        out >> red >> green >> blue;
        ASSERT_EQ((static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
                      static_cast<uint32_t>(blue),
                  page.palette[i])
            << i;
    }
    // Every pixel but the cursors (the one in the shot's corner, the one at
    // the save's click) is the page's.
    int differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int v = -1;
            out >> v;
            const bool cursor =
                (x >= 600 && y >= 440) || (x >= 400 && x <= 460 && y >= 270 && y <= 320);
            if (!cursor) differ += v != page.at(x, y);
        }
    EXPECT_EQ(differ, 0);
}

// The name typed into Save PNG's field without a pause between keys; keys
// of no character leave the name alone. The PNG written tells the name.
TEST(PngMenus, SavePngTakesTheNameAsTyped) {
    struct name_case {
        const char* typing;
        const char* written;
    };
    const name_case cases[] = {
        {"type abcdefgh\n", "ABCDEFGH.PNG"},
        {"key Ctrl+Z\nkey Ctrl+Y\n", "DEFAULT.PNG"},
        {"type pic\nkey Ctrl+Z\nkey Ctrl+A\ntype 2\n", "PIC2.PNG"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.typing);
        temporary_directory dir;
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                                   dir.file("PAINT_MN.DAT"));
        run_result r = run_zpaint(dir.path(), {},
                                  std::string("key Esc\nmove 320 240\nkey F9\n") + c.typing +
                                      "click 1 429 292\nwait 5\n");
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            if (name.size() > 4 && name.substr(name.size() - 4) == ".PNG") written.push_back(name);
        }
        EXPECT_EQ(written, std::vector<std::string>{c.written}) << r.output;
    }
}

}  // namespace
