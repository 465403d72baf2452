// The help viewer on help files written here: the topic search, the page
// lines it keeps and cuts, comments, blank lines, the 128-byte line buffer,
// and a missing file or topic.
#include "menu/help_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "platform/dos/dos_drives.h"
#include "tests/menu/menu_file_fixture.h"

namespace {

// Page strings of room 40, as text fields give them; 318 names a missing topic.
std::string page_menu_file() {
    std::string text = "S 318 No topic\n";
    // Both bounds are included, so this writes thirteen items, one for each element of page.
    for (int id = 304; id <= 316; ++id) text += item_line(id, 608, 800, 40, 0, 2);
    return text;
}

using page = std::array<std::string, 13>;  // strings 304 to 316

// Copies the strings out of the table in order, p[0] from string 304 and p[12] from string 316, so
// that a test can compare a whole page with one ==.
page shown_page() {
    page p;
    for (int i = 0; i < 13; ++i) p[i] = lookup_string(static_cast<int16_t>(304 + i));
    return p;
}

std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

// gtest builds a new fixture for each test, so each has its own directory and loads the menu file
// afresh. No help file is written here: a test writes the one it needs, or none.
class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // The file must be on disk before load_menu_file runs, and dos_reset is given the
        // directory before that too.
        dir.write("PAINT_MN.DAT", page_menu_file());
        install_test_machine();
        dos_reset(dir.path().c_str());
        // What the load prints is captured and dropped, which keeps it out of the test report.
        testing::internal::CaptureStdout();
        // A fatal failure in SetUp makes gtest skip the test body, so no page is looked at without
        // its menu file.
        ASSERT_TRUE(load_menu_file());
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { release_save_buffers(); }
    temporary_directory dir;
};

struct help_case {
    const char* name;
    std::string help_file;  // no_file: there is none
    int16_t item;
    // Elements a case leaves out are empty strings: {"Seven", "Text"} also demands that strings
    // 306 to 316 are empty.
    page expected;
};

// Only compared with, never written to disk, so a case without a help file needs no extra field.
const std::string no_file = "\x01";

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HelpViewerCase : public HelpViewer, public ::testing::WithParamInterface<help_case> {};

TEST_P(HelpViewerCase, FillsThePageStrings) {
    const help_case& c = GetParam();
    if (c.help_file != no_file) dir.write("PAINT_HP.DAT", c.help_file);
    // A page shown before must leave nothing behind.
    for (int16_t s = 304; s <= 316; ++s) write_string(s, "left over");
    show_help(c.item);
    // After the fill above, a string that show_help does not write still reads "left over" and
    // fails here. For MissingTopic, 304 must be "No topic" and the other twelve must have been
    // emptied.
    EXPECT_EQ(shown_page(), c.expected);
}

std::string twenty_lines() {
    std::string text = "H 7\n";
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";
    return text + "H 8\nOther\n";
}

// The no-topic title may take the page string's 40 characters, not only a title's 30.
TEST_F(HelpViewer, MissingTopicShowsString318UpTo40Characters) {
    // SetUp has loaded a menu file already, so its buffers are given back before the second load.
    release_save_buffers();
    // The file now has two records for string 318; the expected page shows that the later one
    // counts.
    dir.write("PAINT_MN.DAT", page_menu_file() + "S 318 " + repeat('n', 50) + "\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(load_menu_file());
    testing::internal::GetCapturedStdout();
    dir.write("PAINT_HP.DAT", "H 6\nSix\n");
    show_help(7);
    EXPECT_EQ(shown_page(), page{repeat('n', 40)});
}

// Each name becomes part of a test name, so it must be unique here and made of letters, digits or
// underscores. In LongLineEndingInHEndsTheTopic the first read takes the 127 a's, so the second
// starts with "H 3" and ends the topic, though the file has no new line there.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpViewerCase,
    ::testing::Values(
        help_case{"IndentedTopicIsFound", "H 6\nSix\n   H 7\nSeven\nText\n", 7, {"Seven", "Text"}},
        help_case{"IndentedHInsideATopicIsAPageLine",
                  "H 7\nSeven\n  H 8 said\nText\nH 8\nE\n",
                  7,
                  {"Seven", "  H 8 said", "Text"}},
        help_case{"TopicEndsAtTheNextHLine", "H 7\nSeven\nText\nH 9\nNine\n", 7, {"Seven", "Text"}},
        help_case{
            "HWithoutABlankDoesNotEndTheTopic", "H 7\nSeven\nHelp\nH\n", 7, {"Seven", "Help", "H"}},
        help_case{"TwentyLinesGiveTheTitleAndTwelve",
                  twenty_lines(),
                  7,
                  {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7",
                   "line 8", "line 9", "line 10", "line 11", "line 12"}},
        help_case{
            "TitleOf35CharactersKeeps30", "H 7\n" + repeat('T', 35) + "\n", 7, {repeat('T', 30)}},
        help_case{"LineOf50CharactersKeeps40",
                  "H 7\nTitle\n" + repeat('x', 50) + "\n",
                  7,
                  {"Title", repeat('x', 40)}},
        help_case{"TabCutsTheLine", "H 7\nTi\ttle\nbefore\tafter\n", 7, {"Ti", "before"}},
        help_case{"DeleteCutsTheLine",
                  "H 7\nTitle\nbefore\x7f"
                  "after\n",
                  7,
                  {"Title", "before"}},
        help_case{"FirstOfTwoTopicsWithOneNumber", "H 7\nFirst\nH 7\nSecond\n", 7, {"First"}},
        help_case{"CommentUsesUpNoPageLine",
                  "H 7\n; a note\nTitle\n;another\nOne\n",
                  7,
                  {"Title", "One"}},
        help_case{
            "BarLineIsABlank", "H 7\nTitle\n|\n| anything\nEnd\n", 7, {"Title", " ", " ", "End"}},
        help_case{"EmptyLineTakesAPageLine", "H 7\nTitle\n\nEnd\n", 7, {"Title", "", "End"}},
        help_case{"CrLfLineEnds", "H 6\r\nSix\r\nH 7\r\nSeven\r\nText\r\n", 7, {"Seven", "Text"}},
        help_case{"LastLineWithoutNewLine", "H 7\nTitle\nEnd", 7, {"Title", "End"}},
        // 127 characters fill the buffer; the rest of the line is read as the next one.
        help_case{"LongLineIsReadAsSeveral",
                  "H 7\nTitle\n" + repeat('a', 127) + "bcd\nEnd\n",
                  7,
                  {"Title", repeat('a', 40), "bcd", "End"}},
        help_case{"LongLineEndingInHEndsTheTopic",
                  "H 7\nTitle\n" + repeat('a', 127) + "H 3\nEnd\n",
                  7,
                  {"Title", repeat('a', 40)}},
        // The new-line read with the bar ends its line: the H line after it is still seen.
        help_case{"OneCharacterLineJustBeforeATopic", "H 6\nSix\n|\nH 7\nSeven\n", 7, {"Seven"}},
        help_case{"NumberIsComparedWhole", "H 70\nSeventy\nH 7\nSeven\n", 7, {"Seven"}},
        help_case{"RestOfTheHLineIsIgnored", "H 7 the line tool\nSeven\n", 7, {"Seven"}},
        help_case{"MissingFile", no_file, 7, {"Help file not found."}},
        help_case{"MissingTopic", "H 6\nSix\nH 8\nEight\n", 7, {"No topic"}},
        help_case{"TopicAtTheEndWithNoLines", "H 6\nSix\nH 7\n", 7, {}}),
    [](const ::testing::TestParamInfo<help_case>& param_info) { return param_info.param.name; });

}  // namespace
