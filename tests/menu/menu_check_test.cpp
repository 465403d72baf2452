// The menu-file checker run as a program: the installation's file passes,
// and a file that lacks what the program needs is told line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_machine.h"

namespace {

struct check_result {
    // Stays -1 when the checker could not be started, which no exit code can be, as those run from
    // 0 to 255.
    int status = -1;
    std::string output;
};

// Runs the checker through the shell with its output sent to a file in the test's directory, then
// reads that file back. An empty help_file leaves the second argument out, so the checker gets the
// menu file alone.
check_result run_checker(const temporary_directory& dir, const std::string& file,
                         const std::string& help_file = "") {
    // The checker is looked for beside the program ZP_BINARY names, so the build must put both in
    // one directory.
    std::string checker = (std::filesystem::path(ZP_BINARY).parent_path() / "menu_check").string();
    std::string out = dir.file("checker.txt");
    // The quotes keep a path with blanks in it one argument.
    std::string command = "'" + checker + "' '" + file + "'";
    if (!help_file.empty()) command += " '" + help_file + "'";
    // The order matters: standard error is joined to standard output after that has been sent to
    // the file, so both end up in the report.
    command += " > '" + out + "' 2>&1";
    // An exit code of 1 arrives here as 256, and 256 >> 8 gives 1 again. The value -1 is kept
    // apart below, since the shift and mask would turn it into 255.
    int status = std::system(command.c_str());
    check_result r;
    // A wait status: the exit code is its second byte.
    r.status = status == -1 ? -1 : (status >> 8) & 0xFF;
    r.output = dir.read("checker.txt");
    return r;
}

std::string installation_file(const char* name = "paint_mn.dat") {
    // Read in binary, so that the tests change and write back the very bytes of the installed
    // file.
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file without the lines that start with `prefix`.
std::string without(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, kept;
    // The prefix is matched at the start of a line only. The blank that ends "M 240 " matters:
    // without it a menu 2401 would be dropped as well. Each kept line gets a new-line, also a last
    // one that had none, so text appended by a case starts on a line of its own.
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) != 0) kept += line + "\n";
    return kept;
}

TEST(MenuCheck, TheInstallationsMenuFileHasEverythingTheProgramNeeds) {
    temporary_directory dir;
    check_result r = run_checker(dir, std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat");
    // The report is added to the message, so a failure tells what the checker found.
    EXPECT_EQ(r.status, 0) << r.output;
    // An exit code of 0 is not enough: the installed file may not give rise to a single line of
    // output.
    EXPECT_EQ(r.output, "");
}

// Each case spoils the installed file in one way. Giving both drop and append replaces a record,
// as for string 351; a case that only adds records gives "#" as its drop.
struct shortfall_case {
    const char* name;
    const char* drop;    // lines starting with this are left out
    const char* append;  // and this is added
    const char* told;    // a line of the report
};

class MenuCheckShortfall : public ::testing::TestWithParam<shortfall_case> {};

TEST_P(MenuCheckShortfall, IsToldOnItsOwnLine) {
    const shortfall_case& c = GetParam();
    temporary_directory dir;
    // Made anew from the installed file for each case, so that no case sees the change of another.
    std::string text = without(installation_file(), c.drop) + c.append;
    dir.write("MENUS.DAT", text);
    check_result r = run_checker(dir, dir.file("MENUS.DAT"));
    EXPECT_EQ(r.status, 1) << r.output;
    // The new-line makes sure that the report's line ends where the expected text does. Text
    // before it and other lines are allowed, as one change may cause several reports.
    EXPECT_NE(r.output.find(std::string(c.told) + "\n"), std::string::npos) << r.output;
}

// Sizes count both edges, so an item from 0 to 1099 is 1100 wide. The note of 29 characters needs
// 290 pixels at 10 each, and 283 hold only 28. The eleven menus of TooManyMenus bring the count to
// 36, one past the limit, so adding a menu to the installed file changes that expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuCheckShortfall,
    ::testing::Values(
        shortfall_case{"MissingMenu", "M 240 ", "", "menu 240 is missing"},
        shortfall_case{"MissingItem", "B 862 ", "", "item 862 is missing"},
        shortfall_case{"MissingString", "S 352 ", "", "string 352 is missing"},
        shortfall_case{"ShortWrittenString", "S 351 ", "S 351 C:\\\n",
                       "string 351 holds 3 characters, needs 63"},
        shortfall_case{"ListedItemAbsent", "#", "M 250 [ 100 4321 ]\n",
                       "menu 250: item 4321 is missing"},
        shortfall_case{"MenuTooLarge", "#",
                       "B 4000 601 700 800 0 0 1099 99 1 5 7 1 0 0 2 0\nM 251 [ 4000 ]\n",
                       "menu 251: 1100 x 100 does not fit the screen at 640 x 480"},
        shortfall_case{"TooManyMenus", "#",
                       "M 1 [ ]\nM 2 [ ]\nM 3 [ ]\nM 4 [ ]\nM 5 [ ]\nM 6 [ ]\nM 7 [ ]\nM 8 [ ]\n"
                       "M 9 [ ]\nM 10 [ ]\nM 11 [ ]\n",
                       "menus: 36 of 35"},
        shortfall_case{"NoRecordLetter", "#", "Z 1 2 3\n", "\"Z\" starts no record"},
        shortfall_case{"MaskPastEightThree", "S 364 ", "S 364 *.TGA, *.TARGA\n",
                       "string 364: mask \"*.TARGA\" does not fit 8.3"},
        // Interface colours 7 and 15 are both white: alike wherever the
        // display shows all sixteen as they are.
        shortfall_case{"InkAlikeItsFill", "#",
                       "B 4001 603 701 800 0 0 99 19 7 15 7 1 504 0 2 0\nM 252 [ 4001 ]\n",
                       "item 4001: ink 7 on fill 15 shows alike on packed8, packed4, planar4, "
                       "planar5, planar6, planar7, planar8"},
        shortfall_case{"ByteAbove127", "#", "S 4002 Caf\xC3\xA9\n",
                       "byte C3 (128 or above), which the menus cannot show"},
        // The text menu's note row, 285 pixels wide: 28 characters fit.
        shortfall_case{"TextRowCut", "S 904 ", "S 904 Type a word, then press Enter\n",
                       "item 258: \"Type a word, then press Enter\" needs 290 pixels, has 283 "
                       "at 640 x 480: it shows cut"},
        // The quick colours nested in the tools menu: F3 there shows the
        // colours menu over the tools menu, whose buffers are still held.
        shortfall_case{"NestedMenuSwitchedByAFunctionKeyRunsOut", "B 137 ",
                       "B 137 611 701 803 284 56 348 76 4 6 7 1 0 208 2 0\n",
                       "menu 209 over menu 200 needs 9 save buffers at 640 x 480"}),
    [](const ::testing::TestParamInfo<shortfall_case>& param_info) {
        return param_info.param.name;
    });

TEST(MenuCheck, TheInstallationsHelpFileHasATopicForEveryItemThatActs) {
    temporary_directory dir;
    // With the help file as second argument the checker compares the two files as well, and must
    // again have nothing to say.
    check_result r = run_checker(dir, std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                                 std::string(ZP_SOURCE_DIR) + "/data/paint_hp.dat");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

// The help file with `replace` put in the place of its first `find`.
std::string help_with(const std::string& find, const std::string& replace) {
    std::string text = installation_file("paint_hp.dat");
    size_t at = text.find(find);
    // Not an ASSERT, which cannot be used in a function that returns a value. A text no longer in
    // the help file is reported here and the file comes back unchanged.
    EXPECT_NE(at, std::string::npos) << find;
    // Needed because replace throws when the position is npos.
    if (at != std::string::npos) text.replace(at, find.size(), replace);
    return text;
}

struct help_shortfall_case {
    const char* name;
    const char* find;
    const char* replace;
    const char* told;  // the end of a line of the report
};

class HelpCheckShortfall : public ::testing::TestWithParam<help_shortfall_case> {};

TEST_P(HelpCheckShortfall, IsToldOnItsOwnLine) {
    const help_shortfall_case& c = GetParam();
    temporary_directory dir;
    // Only the help file is changed; the menu file is the installed one, so the report comes from
    // the help text.
    dir.write("HELP.DAT", help_with(c.find, c.replace));
    check_result r =
        run_checker(dir, std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat", dir.file("HELP.DAT"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string(c.told) + "\n"), std::string::npos) << r.output;
}

// What follows the replaced text stays in the file. In TooManyLines the title and twelve lines
// fill the 13, and the topic's own text then goes past them. In TopicHiddenByAnIndentedHLine the
// search for 113 stops at the indented line, so the page shown starts with the text of topic 112.
// These cases thus depend on the wording of topic 112 in the installed file.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpCheckShortfall,
    ::testing::Values(
        help_shortfall_case{"MissingTopic", "H 112\nLine (L)\n", "",
                            "item 112 of menu 200 has no help topic"},
        help_shortfall_case{"TopicOfNoItem", "H 112\n", "H 4321\nNothing\nH 112\n",
                            "topic 4321, but there is no item 4321"},
        help_shortfall_case{"LongTitle", "H 112\nLine (L)\n",
                            "H 112\nLine (L), the tool of straight lines\n",
                            "a title of 36 characters; only 30 show"},
        help_shortfall_case{"LongLine", "H 112\nLine (L)\n",
                            "H 112\nLine (L)\nThis line of the page is longer than forty\n",
                            "42 characters; only 40 show"},
        help_shortfall_case{"TooManyLines", "H 112\nLine (L)\n",
                            "H 112\nLine (L)\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
                            "topic 112 has more than 13 page lines; the rest does not show"},
        help_shortfall_case{"TabCutsALine", "H 112\nLine (L)\n", "H 112\nLine (L)\nA\tB\n",
                            "a control character cuts the line"},
        help_shortfall_case{"TopicTwice", "H 112\n", "H 112\nLine\nH 112\n",
                            "topic 112 again; only the first shows"},
        help_shortfall_case{"TopicLineWithoutItsBlank", "H 112\n", "H112\n",
                            "\"H112\" starts no topic: the viewer finds only H, a blank and "
                            "the number"},
        help_shortfall_case{"TopicLineInLowerCase", "H 112\n", "h 112\n",
                            "\"h 112\" starts no topic: the viewer finds only H, a blank and "
                            "the number"},
        help_shortfall_case{"ByteAbove127", "H 112\nLine (L)\n", "H 112\nLine (L) \xE9\n",
                            "byte E9 (128 or above), which the menus cannot show"},
        // An indented H line is a page line of its topic, but the search finds it.
        help_shortfall_case{"TopicHiddenByAnIndentedHLine", "H 112\nLine (L)\n",
                            "H 112\nLine (L)\n  H 113 comes next\n",
                            "the help viewer does not find topic 113 (it shows \"Draws a straight "
                            "line with the\")"}),
    [](const ::testing::TestParamInfo<help_shortfall_case>& param_info) {
        return param_info.param.name;
    });

}  // namespace
