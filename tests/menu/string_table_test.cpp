/*
 * Loads a small menu text through the menu file loader, then checks how strings are found,
 * measured and overwritten, and how the message box fills its two lines. The string cases share
 * one fixture that reloads the text, so a write made by one case does not reach the next. The box
 * cases run from a table and read the result back through the same lookups, at ids 327 and 328.
 * Entries have a fixed room, so much of the checking is about where a long text is cut and that
 * its neighbour stays whole.
 */
#include "menu/string_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "menu/item_actions.h"
#include "menu/menu_tables.h"
#include "menu/message_box.h"
#include "tests/menu/menu_file_fixture.h"

namespace {

// Strings 327 and 328 are the box's two lines, text fields of 40 characters
// as a menu file gives them.
const std::string box_strings =
    "S 402 Cannot open the file\n"
    "S 403 This message is longer than the forty characters of a box\n"
    "S 352 Quit?\n"
    "S 351 C:\\AB\n"
    "S 500 one\n"
    "S 500 two\n"
    "S 600 field text\n" +
    item_line(327, 608, 800, 40, 0, 2) + item_line(328, 608, 800, 40, 0, 2) +
    item_line(600, 608, 800, 8, 0, 2);

class string_table_test : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no case works on a table that did
    // not load.
    void SetUp() override { ASSERT_TRUE(load_menu_text(box_strings).loaded); }
};

TEST_F(string_table_test, LookupFindsTheLastEntryOrTheFallback) {
    EXPECT_STREQ(lookup_string(500), "two");
    EXPECT_STREQ(lookup_string(999), "str_err");
    // Text-field buffers come after every S record, so a field wins over an S record of its id.
    EXPECT_STREQ(lookup_string(600), "");
    EXPECT_EQ(string_capacity(600), 8);
}

TEST_F(string_table_test, WritesAreCutToTheRoomOfTheEntry) {
    EXPECT_EQ(string_capacity(351), 5);
    EXPECT_TRUE(write_string(351, "C:\\LONGER\\"));
    EXPECT_STREQ(lookup_string(351), "C:\\LO");
    EXPECT_STREQ(lookup_string(352), "Quit?");  // the next text in the pool
    EXPECT_TRUE(write_string(351, "D:"));
    EXPECT_STREQ(lookup_string(351), "D:");
    EXPECT_TRUE(write_string(600, "ABCDEFGHIJKL"));
    EXPECT_STREQ(lookup_string(600), "ABCDEFGH");
    EXPECT_TRUE(write_string(500, "2"));
    // Index 4 is the first of the two records with id 500, counting S records in file order from
    // 0.
    EXPECT_STREQ(string_table[4].text, "one");  // only the entry that lookups find is written
}

// The fallback text is compared directly as well, since a write to an absent id must not land in
// the text that failed lookups return.
TEST_F(string_table_test, WritesToAnAbsentIdChangeNothing) {
    EXPECT_FALSE(write_string(999, "x"));
    EXPECT_STREQ(lookup_string(999), "str_err");
    EXPECT_STREQ(missing_string_text, "str_err");
    EXPECT_EQ(writable_string(999), nullptr);
    EXPECT_EQ(string_capacity(999), 0);
}

// Source and destination overlap here, two bytes apart, so the entry must not be cleared before
// its old text has been read.
TEST_F(string_table_test, AWriteMayTakeItsTextFromItsOwnEntry) {
    ASSERT_TRUE(write_string(600, "abcdef"));
    EXPECT_TRUE(write_string(600, lookup_string(600) + 2));
    EXPECT_STREQ(lookup_string(600), "cdef");
}

struct box_case {
    const char* name;
    int16_t message;
    int16_t flags;
    const char* extra;
    int16_t answer_before;  // dialog_answer as the box menu leaves it
    const char* first_line;
    const char* second_line;
    int16_t result;
};

// These must stay above the table: it keeps their c_str pointers, and objects in one source file
// are initialised in order.
const std::string sixty(60, 'p');
const std::string forty_of_sixty(40, 'p');

// Without box_show_extra the second line is two spaces; with the flag and a null text it is empty.
// The answer is returned just for questions, so a notice gives 0 even when dialog_answer is 1.
const box_case box_cases[] = {
    {"NoticeWithFileName", 402, box_show_extra, sixty.c_str(), 0, "Cannot open the file",
     forty_of_sixty.c_str(), 0},
    {"LongMessageIsCut", 403, box_show_extra, "A:", 0, "This message is longer than the forty ch",
     "A:", 0},
    {"QuestionHidesTheExtraText", 352, box_question, "anything", 0, "Quit?", "  ", 0},
    {"DeclinedQuestion", 352, box_question, "anything", 1, "Quit?", "  ", 1},
    {"QuestionWithExtraText", 352, box_question | box_show_extra, "C:", 1, "Quit?", "C:", 1},
    {"NoticeIgnoresTheAnswer", 402, box_show_extra, "x", 1, "Cannot open the file", "x", 0},
    {"AbsentMessage", 999, 0, nullptr, 0, "str_err", "  ", 0},
    {"NoExtraText", 402, box_show_extra, nullptr, 0, "Cannot open the file", "", 0},
};

void PrintTo(const box_case& c, std::ostream* out) {
    *out << c.name;
}

class message_box_test : public testing::TestWithParam<box_case> {};

TEST_P(message_box_test, FillsTheTwoLines) {
    const box_case& c = GetParam();
    ASSERT_TRUE(load_menu_text(box_strings).loaded);
    // A long earlier line makes leftovers visible if the box writes a shorter one without clearing
    // the rest.
    ASSERT_TRUE(write_string(328, "an earlier second line that is long"));
    dialog_answer = c.answer_before;
    EXPECT_EQ(message_box(c.message, c.flags, c.extra), c.result);
    EXPECT_STREQ(lookup_string(327), c.first_line);
    EXPECT_STREQ(lookup_string(328), c.second_line);
    // A shorter line leaves zero bytes, not the tail of the last one.
    const char* second = lookup_string(328);
    // 41 bytes are the 40 characters of the field and its closing zero.
    for (size_t i = std::strlen(second); i < 41; ++i) EXPECT_EQ(second[i], 0) << i;
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(MessageBox, message_box_test, testing::ValuesIn(box_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// Both arguments refer to the very entries being filled, so the box must not blank either line
// before it has read them.
TEST_F(string_table_test, MessageBoxMayShowItsOwnLines) {
    ASSERT_TRUE(write_string(327, "first"));
    ASSERT_TRUE(write_string(328, "second"));
    message_box(327, box_show_extra, lookup_string(328));
    EXPECT_STREQ(lookup_string(327), "first");
    EXPECT_STREQ(lookup_string(328), "second");
}

TEST_F(string_table_test, MessageBoxLinesNeedRoomInTheFile) {
    // A file whose box lines are short gets the messages cut, never written past.
    ASSERT_TRUE(load_menu_text("S 327 abc\nS 328 de\nS 329 next\nS 402 Cannot open\n").loaded);
    // The rooms are 3 and 2, which gives Can and C:, and string 329 shows that nothing ran on into
    // the following record.
    message_box(402, box_show_extra, "C:\\PICTURES\\CAT.DPI");
    EXPECT_STREQ(lookup_string(327), "Can");
    EXPECT_STREQ(lookup_string(328), "C:");
    EXPECT_STREQ(lookup_string(329), "next");
}

}  // namespace
