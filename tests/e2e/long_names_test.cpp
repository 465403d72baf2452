// Host files with names longer than 8.3 through the real program: the load
// menu lists them under their short aliases, a picture loads through its
// alias, and a save through the alias of another writes that long-named file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/test_machine.h"

namespace {

std::string typed(const std::string& text) {
    std::string steps;
    for (char c : text) steps += std::string("key ") + c + "\nwait 1\n";
    return steps;
}

// Pixels of a list row's label (1 to 5) that differ from its background, in
// the load menu centred on the pointer at (320, 240).
int ink_in_row(const png_picture& p, int row) {
    const int y0 = 184 - 24 * (row - 1);
    const int left = 105 + 10, right = 105 + 170, top = 479 - (104 + y0 + 18),
              bottom = 479 - (104 + y0 + 2);
    const uint32_t background = p.palette[p.at(left, top)];
    int ink = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) ink += p.palette[p.at(x, y)] != background;
    return ink;
}

TEST(LongNames, ListedLoadedAndSavedUnderShortAliases) {
    temporary_directory dir;
    install_data_files(dir);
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
    png_picture list;
    ASSERT_TRUE(read_png(dir.file("list.png"), list));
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
