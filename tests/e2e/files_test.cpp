// The file menus of the installation's menu file through the real program:
// an IFF ILBM picture made by another program loaded with F8 and placed,
// saved with F9, and loaded back in a second run; the saved file shows in
// the next listing; files of long names under their short aliases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

constexpr int width = 61, height = 23;

uint32_t colour_of(int x, int row) {
    int i = (x * 3 + row * 5) % 16;
    return (static_cast<uint32_t>(i * 16) << 16) | (static_cast<uint32_t>(255 - i * 16) << 8) |
           static_cast<uint32_t>(i * 37 % 256);
}

// One key a step, each seen by the program before the next.
class FileMenus : public ::testing::Test {
protected:
    void SetUp() override { install_data_files(dir); }
    png_picture picture(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    temporary_directory dir;
};

// Pixels of a list row's label (1 to 5) that differ from its background.
int ink_in_row(const png_picture& p, int row) {
    // The menu (430 x 270) is centred on the pointer at (320, 240): its
    // items move by (105, 104); row 1 spans menu x 8..172, y 184..204, and
    // each further row lies 24 lower.
    const int y0 = 184 - 24 * (row - 1);
    const int left = 105 + 10, right = 105 + 170, top = 479 - (104 + y0 + 18),
              bottom = 479 - (104 + y0 + 2);
    const uint32_t background = p.palette[p.at(left, top)];
    int ink = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) ink += p.palette[p.at(x, y)] != background;
    return ink;
}

TEST_F(FileMenus, LoadAnIlbmPictureSaveItAndLoadItBack) {
    {
        std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
        ppm << "P6\n" << width << " " << height << "\n255\n";
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                uint32_t c = colour_of(x, row);
                ppm << static_cast<char>(c >> 16) << static_cast<char>(c >> 8)
                    << static_cast<char>(c);
            }
    }
    const std::string command = "ppmtoilbm -fixplanes 4 '" + dir.file("in.ppm") + "' > '" +
                                dir.file("IN.IFF") + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // F8: the load menu; the picture is smaller than the window, so a click
    // places its upper right corner at screen (400, 200), picture (400, 279).
    run_result first =
        run_zpaint(dir.path(), {},
                   "key Esc\nmove 320 240\nkey F8\nwait 3\nshot list1.png\n" + typed("IN.IFF") +
                       "click 1 429 215\nwait 3\nmove 400 200\nwait 2\nclick 1 400 200\n"
                       "wait 5\nmove 639 479\nwait 2\npage loaded.png\n"
                       "move 320 240\nkey F9\nwait 3\n" +
                       typed("OUT.DPI") + "click 1 429 215\nwait 5\n");
    ASSERT_EQ(first.status, 0) << first.output;
    png_picture loaded = picture("loaded.png");
    ASSERT_EQ(loaded.width, 640);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(loaded.palette[loaded.at(340 + x, 200 + row)], colour_of(x, row))
                << x << "," << row;

    ASSERT_TRUE(std::filesystem::exists(dir.file("OUT.DPI")));
    EXPECT_EQ(
        std::filesystem::file_size(dir.file("OUT.DPI")), 0u + [&] {
            std::ifstream f(dir.file("OUT.DPI"), std::ios::binary);
            unsigned char b[8];
            f.read(reinterpret_cast<char*>(b), 8);
            return b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<unsigned>(b[7]) << 24);
        }());

    // A second run loads the saved picture: the whole page comes back.
    run_result second =
        run_zpaint(dir.path(), {},
                   "key Esc\nmove 320 240\nkey F8\nwait 3\nshot list2.png\n" + typed("OUT.DPI") +
                       "click 1 429 215\nwait 5\nmove 639 479\nwait 2\npage again.png\n");
    ASSERT_EQ(second.status, 0) << second.output;
    png_picture again = picture("again.png");
    int differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The cursors: at the save's click and in the corner.
            bool cursor = (x >= 600 && y >= 440) || (x >= 400 && x <= 460 && y >= 190 && y <= 240);
            if (!cursor) differ += loaded.palette[loaded.at(x, y)] != again.palette[again.at(x, y)];
        }
    EXPECT_EQ(differ, 0);

    // Both listings show IN.IFF in row 2; only the second has OUT.DPI in
    // row 3.
    EXPECT_GT(ink_in_row(picture("list1.png"), 2), 20);
    EXPECT_EQ(ink_in_row(picture("list1.png"), 3), 0);
    EXPECT_GT(ink_in_row(picture("list2.png"), 3), 20);
}

// Save PNG in the save menu writes SNAP.PNG; the load menu lists it, beside
// the pictures of other kinds it reads, and not the Targa file.
TEST_F(FileMenus, TheLoadMenuListsAPngJustSaved) {
    dir.write("SUN.TGA", "a Targa file");
    run_result run = run_zpaint(dir.path(), {},
                                "key Esc\nmove 320 240\nkey F9\nwait 3\n" + typed("SNAP") +
                                    "click 1 429 293\nwait 5\nmove 320 240\nkey F8\nwait 3\n"
                                    "shot list.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(std::filesystem::exists(dir.file("SNAP.PNG")));
    // [Drives], then SNAP.PNG in row 2: the root has no .. entry.
    EXPECT_GT(ink_in_row(picture("list.png"), 2), 20);
    EXPECT_EQ(ink_in_row(picture("list.png"), 3), 0);
}

// A folder whose path would not fit is refused with a notice; the menu under
// it goes on as before: the name typed next goes into the name field, and the
// picture is saved under it in the deepest folder that fits.
TEST_F(FileMenus, AfterAFolderTooDeepIsRefusedTheNameFieldStillTakesTheName) {
    // C:\ and six folders of nine characters: 57; a seventh would make 66.
    std::string deepest = dir.path();
    for (char c = 'A'; c <= 'F'; ++c) deepest += "/" + std::string(8, c);
    std::filesystem::create_directories(deepest + "/GGGGGGGG");

    // The list's rows: [Drives], then "..", then the one folder inside.
    std::string steps = "key Esc\nmove 320 240\nkey F9\nwait 3\nclick 1 195 205\nwait 3\n";
    for (int folder = 2; folder <= 7; ++folder) steps += "click 1 195 228\nwait 3\n";
    run_result run =
        run_zpaint(dir.path(), {},
                   steps + "key Enter\nwait 3\n" + typed("KEPT") + "click 1 429 215\nwait 5\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(deepest + "/KEPT.DPI"));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(deepest))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"GGGGGGGG", "KEPT.DPI"}));
}

// Alt and a click on the name field asks for its help page, as on any other
// item, rather than selecting in the field; a click outside the page goes
// back to the menu as it was.
TEST_F(FileMenus, AltAndAClickOnTheNameFieldShowsItsHelp) {
    std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_hp.dat",
                               dir.file("PAINT_HP.DAT"));
    // The menu reads its folder again when it comes back: the shots go
    // into a folder of their own, which both listings show alike.
    std::filesystem::create_directory(dir.file("shots"));
    run_result run =
        run_zpaint(dir.path(), {},
                   "key Esc\nmove 320 240\nkey F9\nwait 3\nmove 465 182\nwait 2\n"
                   "shot shots/menu.png\nhold Alt\nclick 1 465 182\nrelease Alt\nwait 3\n"
                   "move 465 182\nwait 2\nshot shots/help.png\nclick 1 630 470\nwait 3\n"
                   "move 465 182\nwait 2\nshot shots/back.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const png_picture menu = picture("shots/menu.png"), help = picture("shots/help.png"),
                      back = picture("shots/back.png");
    int page = 0, returned = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            page += menu.palette[menu.at(x, y)] != help.palette[help.at(x, y)];
            const bool cursor = x >= 465 && x < 490 && y >= 182 && y < 207;
            if (!cursor) returned += menu.palette[menu.at(x, y)] != back.palette[back.at(x, y)];
        }
    // The page covers most of the menu; back again, the menu and its
    // field (the name still all selected) are as they were, the cursor aside.
    EXPECT_GT(page, 20000);
    EXPECT_EQ(returned, 0);
}

// Host files with names longer than 8.3: the load menu lists them under
// their short aliases, a picture loads through its alias, and a save through
// the alias of another writes that long-named file.
TEST_F(FileMenus, LongNamesAreListedLoadedAndSavedUnderShortAliases) {
    // A picture of the program's own, given a long name; a second long name
    // sharing its first six characters comes first in byte order: ~1.
    run_result seed = run_zpaint(dir.path(), {},
                                 "key Esc\nmove 320 240\nkey F9\nwait 3\n" + typed("SEED.DPI") +
                                     "click 1 429 215\nwait 5\n");
    ASSERT_EQ(seed.status, 0) << seed.output;
    ASSERT_TRUE(std::filesystem::exists(dir.file("SEED.DPI")));
    std::filesystem::rename(dir.file("SEED.DPI"), dir.file("harbour_at_dusk_in_winter.dpi"));
    dir.write("harbour_at_dawn.dpi", "not a picture yet");

    run_result r = run_zpaint(dir.path(), {},
                              "key Esc\nmove 320 240\nkey F8\nwait 3\nshot list.png\n" +
                                  typed("HARBOU~2.DPI") +
                                  "click 1 429 215\nwait 5\nmove 639 479\nwait 2\n"
                                  "shot loaded.png\nmove 320 240\nkey F9\nwait 3\n" +
                                  typed("HARBOU~1.DPI") + "click 1 429 215\nwait 5\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture list = picture("list.png");
    // [Drives], HARBOU~1.DPI, HARBOU~2.DPI and nothing more.
    EXPECT_GT(ink_in_row(list, 2), 20);
    EXPECT_GT(ink_in_row(list, 3), 20);
    EXPECT_EQ(ink_in_row(list, 4), 0);

    // The save went into the long-named file, which is a picture now: its
    // FORM length counts the whole file, as the native format has it.
    const std::string saved = dir.read("harbour_at_dawn.dpi");
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(saved.substr(0, 4), "FORM");
    const auto byte = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<uint8_t>(saved[k]));
    };
    EXPECT_EQ(byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24, saved.size());
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".dpi" || e.path().extension() == ".DPI")
            names.insert(e.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"harbour_at_dawn.dpi", "harbour_at_dusk_in_winter.dpi"}));
}

}  // namespace
