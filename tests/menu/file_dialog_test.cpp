// The file selection logic over the stand-in DOS: listing, paging, the ..
// entry and the drive list, picking a file into the text field, and a
// listing that follows the files written.
#include "menu/file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "files/picture_writer.h"
#include "menu/menu_file.h"
#include "menu/menu_runtime.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "platform/dos/dos_drives.h"
#include "tests/menu/menu_file_fixture.h"

namespace {

std::string dots(size_t n) {
    return std::string(n, '.');
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text = "C 0 0 0 0\nC 15 255 255 255\nS 398 [Drives]\nS 351 " + dots(63) +
                           "\nS 371 " + dots(63) + "\nS 381 " + dots(63) + "\nS 604 " + dots(12) +
                           "\nS 607 " + dots(12) + "\nS 327 " + dots(40) + "\nS 328 " + dots(40) +
                           "\nS 408 Path too long:\n";
        for (int k = 391; k <= 395; ++k) text += "S " + std::to_string(k) + " " + dots(13) + "\n";
        text += item_line(723, 601, 814, 0, 0, item_enabled);
        for (int k = 724; k <= 728; ++k) text += item_line(k, 617, 816, 391 + k - 724, k - 723, 0);
        text += item_line(729, 601, 815, 0, 0, item_enabled);
        text += item_line(730, 617, 0, 351, 0, 0);  // the directory label
        text += item_line(604, 608, 0, 604, 0, 0);  // the file-name field
        dir.write("PAINT_MN.DAT", text);
        std::filesystem::create_directories(dir.path() + "/ART/OLD");
        for (const char* name : {"D.DPI", "B.DPI", "A.DPI", "C.DPI", "X.TGA"})
            dir.write(std::string("ART/") + name, "x");
        dos_reset(dir.path().c_str());
        install_test_machine();
        ASSERT_TRUE(load_menu_file());
        write_string(351, "C:\\ART\\");
    }
    static std::vector<std::string> rows() {
        std::vector<std::string> r;
        for (int k = 391; k <= 395; ++k) r.push_back(lookup_string(static_cast<int16_t>(k)));
        return r;
    }
    static bool enabled(int16_t id) { return (item_with_id(id).flags & item_enabled) != 0; }
    static bool marked(int16_t id) { return (item_with_id(id).flags & item_redraw) != 0; }
    static void unmark() {
        for (int i = 0; i < menu_item_count; ++i)
            menu_items[i].flags = static_cast<int16_t>(menu_items[i].flags & ~item_redraw);
    }
    temporary_directory dir;
};

const std::string blank(12, ' ');

TEST_F(FileDialog, SevenEntriesPageByFive) {
    file_dialog(5, 0, 604);
    EXPECT_EQ(file_entry_count, 7);
    EXPECT_EQ(rows(), (std::vector<std::string>{"[Drives]    ", "|..         ", "|OLD        ",
                                                "A.DPI       ", "B.DPI       "}));
    EXPECT_FALSE(enabled(723));
    EXPECT_TRUE(enabled(729));
    EXPECT_TRUE(marked(724) && marked(728) && marked(730));

    file_dialog(2, 0, 604);
    EXPECT_EQ(file_first_row, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"|OLD        ", "A.DPI       ", "B.DPI       ",
                                                "C.DPI       ", "D.DPI       "}));
    EXPECT_TRUE(enabled(723));
    EXPECT_FALSE(enabled(729));

    file_dialog(1, 0, 604);
    EXPECT_EQ(file_first_row, 0);
    EXPECT_FALSE(enabled(723));
    EXPECT_TRUE(enabled(729));
}

TEST_F(FileDialog, UpToTheRootAndDownAgain) {
    file_dialog(5, 0, 604);
    file_dialog(3, 2, 604);  // ..
    EXPECT_STREQ(lookup_string(351), "C:\\");
    // The root has no .. entry; rows past the end are blank.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"[Drives]    ", "|ART        ", blank, blank, blank}));
    EXPECT_FALSE(enabled(723));
    EXPECT_FALSE(enabled(729));

    unmark();
    file_dialog(3, 5, 604);  // past the end: nothing at all
    EXPECT_FALSE(marked(604));
    EXPECT_FALSE(marked(724));

    file_dialog(3, 2, 604);
    EXPECT_STREQ(lookup_string(351), "C:\\ART\\");
    file_dialog(3, 3, 604);
    EXPECT_STREQ(lookup_string(351), "C:\\ART\\OLD\\");
    EXPECT_EQ(rows()[1], "|..         ");
}

TEST_F(FileDialog, APickedFileLandsInTheFieldSelected) {
    file_dialog(5, 0, 604);
    unmark();
    file_dialog(3, 4, 604);
    EXPECT_STREQ(lookup_string(604), "A.DPI");
    EXPECT_EQ(text_sel_start, 0);
    EXPECT_EQ(text_sel_end, 5);
    EXPECT_TRUE(marked(604));
}

TEST_F(FileDialog, TheDriveListAndAnotherDrive) {
    temporary_directory other;
    std::filesystem::create_directories(other.path() + "/PICS");
    other.write("Z.DPI", "z");
    ASSERT_TRUE(dos_map_drive('D', other.path().c_str()));
    file_dialog(5, 0, 604);
    file_dialog(3, 1, 604);
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"C:          ", "D:          ", blank, blank, blank}));
    // The listing itself still stands for C:\ART\ with *.DPI.
    EXPECT_EQ(listing_current, 1);
    EXPECT_STREQ(listed_dir, "C:\\ART\\");

    file_dialog(3, 2, 604);
    EXPECT_STREQ(lookup_string(351), "D:\\");
    EXPECT_EQ(rows(), (std::vector<std::string>{"[Drives]    ", "|PICS       ", "Z.DPI       ",
                                                blank, blank}));
    EXPECT_EQ(dos_current_drive(), 2);  // the program stays on C
}

TEST_F(FileDialog, ASavedFileShowsAtTheNextListing) {
    file_dialog(5, 0, 604);
    ASSERT_EQ(save_picture_file(rect{0, 0, 3, 3}, "C:\\ART\\AA.DPI", save_display_layout), 0);
    EXPECT_EQ(listing_current, 0);
    file_dialog(5, 0, 604);
    EXPECT_EQ(rows()[4], "AA.DPI      ");  // after A.DPI: a dot sorts before letters
    EXPECT_EQ(file_entry_count, 8);
}

TEST_F(FileDialog, StartUpAndUnknownFields) {
    file_dialog(2, 0, 0);  // any operation: list the current directory
    EXPECT_STREQ(lookup_string(351), "C:\\");
    EXPECT_STREQ(lookup_string(371), "C:\\");
    EXPECT_STREQ(lookup_string(381), "C:\\");
    EXPECT_STREQ(listed_mask, "*.*");
    EXPECT_EQ(rows()[2], "PAINT_MN.DAT");

    write_string(391, "untouched");
    file_dialog(5, 0, 999);
    EXPECT_STREQ(lookup_string(391), "untouched");
}

// Paging forward reaches every entry of a folder of two hundred files, in
// order, and paging back returns to the top.
TEST_F(FileDialog, PagingReachesEveryEntryOfALargeFolder) {
    std::vector<std::string> expected = {"[Drives]", "|..",   "|OLD", "A.DPI",
                                         "B.DPI",    "C.DPI", "D.DPI"};
    for (int i = 0; i < 200; ++i) {
        const std::string name = "F" + std::to_string(100 + i) + ".DPI";
        dir.write("ART/" + name, "f");
        expected.push_back(name);
    }
    dir.write("ART/F999.TGA", "not listed");
    auto trimmed = [](std::string row) { return row.substr(0, row.find_last_not_of(' ') + 1); };
    std::vector<std::string> seen(expected.size() + 5);
    file_dialog(5, 0, 604);
    int pages = 0;
    for (;;) {
        for (int k = 0; k < 5; ++k) seen.at(file_first_row + k) = trimmed(rows()[k]);
        if (!enabled(729)) break;
        file_dialog(2, 0, 604);
        ASSERT_LT(++pages, 100);
    }
    seen.resize(expected.size());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(file_first_row, 207 - 5);
    while (enabled(723)) file_dialog(1, 0, 604);
    EXPECT_EQ(file_first_row, 0);
}

// Each opening of a file menu reads the folder again: a file made outside
// the program shows, and the list stays where the user left it. The drive
// list stays until a drive is picked.
TEST_F(FileDialog, EachOpeningReadsTheFolderAgain) {
    file_dialog(5, 0, 604);
    file_dialog(2, 0, 604);
    ASSERT_EQ(file_first_row, 2);
    dir.write("ART/E.DPI", "made elsewhere");
    file_dialog(5, 0, 604);
    EXPECT_EQ(file_entry_count, 8);
    EXPECT_EQ(file_first_row, 2);
    EXPECT_EQ(rows()[4], "D.DPI       ");
    file_dialog(2, 0, 604);
    EXPECT_EQ(rows()[4], "E.DPI       ");

    std::filesystem::remove(dir.file("ART/E.DPI"));
    std::filesystem::remove(dir.file("ART/D.DPI"));
    file_dialog(5, 0, 604);
    EXPECT_EQ(file_entry_count, 6);
    EXPECT_EQ(file_first_row, 1);  // the last five

    file_dialog(1, 0, 604);
    file_dialog(3, 1, 604);  // [Drives]
    file_dialog(5, 0, 604);
    EXPECT_EQ(rows()[0], "C:          ");
}

// One mask or several in the menu file's string for the field, separated by
// blanks or commas; a file two masks match is listed once.
TEST_F(FileDialog, TheMasksOfTheMenuFile) {
    for (const char* name : {"E.PNG", "F.LBM", "G.PNG"}) dir.write(std::string("ART/") + name, "x");
    struct mask_case {
        const char* text;
        std::vector<std::string> files;
    };
    const mask_case cases[] = {
        {"", {"A.DPI", "B.DPI", "C.DPI", "D.DPI"}},  // no string: the field's own mask
        {"S 361 *.TGA\n", {"X.TGA"}},
        {"S 361  \n", {"A.DPI", "B.DPI", "C.DPI", "D.DPI"}},
        {"S 361 *.PNG *.TGA,*.LBM\n", {"E.PNG", "F.LBM", "G.PNG", "X.TGA"}},
        {"S 361 *.PNG G.* ?.PNG\n", {"E.PNG", "G.PNG"}},
        {"S 361 *.PNG TOOLONGAMASK.PNG\n", {"E.PNG", "G.PNG"}},
    };
    const std::string menu = dir.read("PAINT_MN.DAT");
    for (const mask_case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("PAINT_MN.DAT", menu + c.text);
        ASSERT_TRUE(load_menu_file());
        write_string(351, "C:\\ART\\");
        file_dialog(5, 0, 604);
        std::vector<std::string> files;
        for (int e = 3; e < file_entry_count; ++e) files.push_back(file_entries[e]);
        EXPECT_EQ(files, c.files);
    }
}

// A folder the directory string cannot hold is refused with a notice that
// says why and shows the end of the path, where the folder's name is.
TEST_F(FileDialog, AFolderPastSixtyThreeCharactersShowsTheEndOfItsPath) {
    std::string host = dir.path(), deep = "C:\\";
    for (char c = 'A'; c <= 'F'; ++c) {
        host += "/" + std::string(8, c);
        deep += std::string(8, c) + "\\";
    }
    ASSERT_EQ(deep.size(), 57u);
    std::filesystem::create_directories(host + "/GGGGGGGG");
    write_string(351, deep);
    file_dialog(5, 0, 604);
    ASSERT_EQ(rows()[2], "|GGGGGGGG   ");
    file_dialog(3, 3, 604);
    const std::string longer = deep + "GGGGGGGG\\";  // 66 characters
    EXPECT_EQ(std::string(lookup_string(327)), "Path too long:");
    EXPECT_EQ(std::string(lookup_string(328)), "..." + longer.substr(longer.size() - 37));
    EXPECT_EQ(std::string(lookup_string(351)), deep);
}

// The installation's menu file: each file menu lists the files its commands
// read, or write for the saves.
TEST(InstalledFileMenus, EachListsTheFilesOfItsKind) {
    temporary_directory dir;
    std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                               dir.file("PAINT_MN.DAT"));
    for (const char* name : {"A.DPI", "B.LBM", "C.IFF", "D.PNG", "E.TGA", "F.SLD", "G.RND", "H.DFT",
                             "I.EPS", "J.TXT", "K.PNG", "L.BMP"})
        dir.write(name, "x");
    dos_reset(dir.path().c_str());
    install_test_machine();
    ASSERT_TRUE(load_menu_file());
    file_dialog(4, 0, 0);  // as at start-up
    const std::vector<std::string> pictures = {"A.DPI", "B.LBM", "C.IFF", "D.PNG", "K.PNG"};
    struct field_case {
        int16_t field;
        std::vector<std::string> files;
    };
    const field_case cases[] = {
        {603, pictures},  {604, {"A.DPI", "D.PNG", "K.PNG"}},
        {606, {"H.DFT"}}, {607, pictures},
        {792, {"E.TGA"}}, {793, {"F.SLD"}},
        {795, {"G.RND"}}, {832, {"I.EPS"}},
        {836, {"A.DPI"}}, {840, pictures},
        {863, {"I.EPS"}},
    };
    for (const field_case& c : cases) {
        SCOPED_TRACE(c.field);
        file_dialog(5, 0, c.field);
        std::vector<std::string> files;
        for (int e = 1; e < file_entry_count; ++e) files.push_back(file_entries[e]);
        EXPECT_EQ(files, c.files);
    }
}

TEST(EnterDir, CutsAndExtends) {
    struct dir_case {
        const char* path;
        const char* name;
        const char* result;
    };
    const dir_case cases[] = {
        {"C:\\ART\\OLD\\", "..", "C:\\ART\\"},
        {"C:\\ART\\", "..", "C:\\"},
        {"C:\\", "..", "C:\\"},
        {"C:\\ART\\", "NEW", "C:\\ART\\NEW\\"},
    };
    for (const auto& c : cases) {
        char path[64] = {};
        std::strcpy(path, c.path);
        enter_dir(path, c.name);
        EXPECT_STREQ(path, c.result);
    }
    // 63 characters fit; one more is refused, never cut to another folder.
    char path[64];
    std::string deep = "C:\\" + std::string(50, 'A') + "\\";  // 54 characters
    std::strcpy(path, deep.c_str());
    EXPECT_TRUE(enter_dir(path, "LONGNAME"));
    EXPECT_EQ(std::string(path), deep + "LONGNAME\\");
    deep = "C:\\" + std::string(51, 'A') + "\\";
    std::strcpy(path, deep.c_str());
    EXPECT_FALSE(enter_dir(path, "LONGNAME"));
    EXPECT_EQ(std::string(path), deep);
}

}  // namespace
