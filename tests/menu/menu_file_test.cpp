/*
 * Feeds menu files written as strings to load_menu_file and compares the tables it fills, and the
 * console text it prints, with expected values. Most inputs are rows of two tables, each row
 * pairing a file with a check function, and a parameterised test loads the file before it calls
 * the check. The tables under test are globals, so a check reads the outcome of the latest load
 * and has to run before another one. Separate tests cover the missing file, the save buffers and
 * the item search.
 */
#include "menu/menu_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/palette.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_drives.h"
#include "tests/menu/menu_file_fixture.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"

namespace {

struct menu_file_case {
    const char* name;
    std::string file;
    std::vector<std::string> machine;
    std::function<void(const menu_load_result&)> check;
};

void expect_colour(const rgb_entry& colour, int red, int green, int blue) {
    EXPECT_EQ(colour.red, red);
    EXPECT_EQ(colour.green, green);
    EXPECT_EQ(colour.blue, blue);
}

// The corners are compared as signed numbers, since scaled and negative coordinates occur in the
// cases below.
void expect_rectangle(const menu_item& item, int x0, int y0, int x1, int y1) {
    EXPECT_EQ(item.x0, x0);
    EXPECT_EQ(item.y0, y0);
    EXPECT_EQ(item.x1, x1);
    EXPECT_EQ(item.y1, y1);
}

// An item record holds its id, an optional key in parentheses, the kind, two more numbers of which
// the second is the action, four corners, four further numbers, then value, param, flags and
// group. Item 411 thus ends in value 0, param 1002, flags 14 and group 1.
const std::string example_file =
    "# main menu\n"
    "C 0 0 0 0\n"
    "C 15 255 255 255\n"
    "S 420 Quit\n"
    "B 410 (K Q) 603 701 801 10 10 89 29 15 7 15 8 420 0 2 0\n"
    "B 411 605 701 806 100 10 129 39 15 7 15 8 0 1002 14 1\n"
    "B 412 608 702 800 10 40 169 59 0 15 0 11 12 0 2 0\n"
    "M 200 (S 59) [ 410 411 412 ]\n";

// The corners 0, 3, 30 and -6 are multiples of 3, so scaling by 4/3 is exact and no rounding rule
// enters the expected values. They also cover zero and a negative number.
const std::string rectangle_item = "B 1 601 701 800 0 3 30 -6 15 7 15 8 0 0 2 0\n";

// The longest text a string record keeps; with its terminator it takes 89 bytes of the pool. It
// has to be defined before the case tables, because their initialisers copy it and objects in one
// source file are initialised in order.
const std::string eighty_eight(88, 'a');

const std::vector<menu_file_case> menu_file_cases = {
    {"ExampleFile",
     example_file,
     {},
     [](const menu_load_result& r) {
         // An empty console shows that the loader accepted every record without a complaint.
         EXPECT_EQ(r.console, "");
         // A failed ASSERT returns from this function only, which is enough to keep the lines
         // after it from reading entries that were not loaded.
         ASSERT_EQ(menu_item_count, 3);
         const menu_item& quit = item_with_id(410);
         EXPECT_EQ(quit.hot_key, 'Q');
         EXPECT_EQ(quit.kind, 603);
         EXPECT_EQ(quit.action, 801);
         expect_rectangle(quit, 10, 10, 89, 29);
         EXPECT_EQ(quit.value, 420);
         EXPECT_EQ(quit.flags, 2);
         const menu_item& brush = item_with_id(411);
         EXPECT_EQ(brush.hot_key, 0);
         EXPECT_EQ(brush.param, 1002);
         EXPECT_EQ(brush.flags, 14);
         EXPECT_EQ(brush.group, 1);
         ASSERT_EQ(menu_def_count, 1);
         EXPECT_EQ(menu_defs[0].id, 200);
         // A key given as (S n) is stored as 256 + n, here 315, which keeps it apart from
         // character codes such as 'Q'.
         EXPECT_EQ(menu_defs[0].hot_key, 256 + 59);
         EXPECT_EQ(menu_defs[0].item_count, 3);
         // A menu holds no ids itself: first_ref and item_count mark out its run in the shared
         // menu_refs array.
         EXPECT_EQ(menu_defs[0].first_ref, 0);
         EXPECT_EQ(menu_refs[0], 410);
         EXPECT_EQ(menu_refs[1], 411);
         EXPECT_EQ(menu_refs[2], 412);
         EXPECT_STREQ(lookup_string(420), "Quit");
         // No string record has id 412. The item of kind 608 made this string itself: empty, with
         // room for the 12 characters given as its value.
         EXPECT_STREQ(lookup_string(412), "");
         EXPECT_EQ(string_capacity(412), 12);
         expect_colour(interface_colours[15], 255, 255, 255);
         expect_colour(interface_colours[0], 0, 0, 0);
         EXPECT_EQ(interface_top, 15);
     }},

    {"LargeDisplayScalesByFourThirds",
     rectangle_item,
     {"--screen=1024x768"},
     [](const menu_load_result&) {
         // Each corner becomes corner * 4 / 3: 3 gives 4, 30 gives 40, -6 gives -8.
         expect_rectangle(item_with_id(1), 0, 4, 40, -8);
         EXPECT_EQ(bevel_width, 2);
         // These sizes do not come from one rounding of the small layout's: 8 * 4 / 3 is 10.67 and
         // 10 is expected, while 14 * 4 / 3 is 18.67 and 19 is expected. The bevel stays at 2.
         EXPECT_EQ(menu_arrow_size, 10);
         EXPECT_EQ(menu_char_width, 13);
         EXPECT_EQ(menu_char_height, 19);
     }},

    {"DisplayNarrowerThan1024KeepsLayout",
     rectangle_item,
     {"--screen=1023x768"},
     [](const menu_load_result&) {
         // One pixel less in width, at the same height as the case above, leaves the corners as
         // the file gives them.
         expect_rectangle(item_with_id(1), 0, 3, 30, -6);
         EXPECT_EQ(bevel_width, 2);
         EXPECT_EQ(menu_arrow_size, 8);
         EXPECT_EQ(menu_char_width, 10);
         EXPECT_EQ(menu_char_height, 14);
     }},

    {"MenuLists",
     "M 5 [ ]\nM 6 [7 8]\nM 7 [ 1 (S 59) 2 ]\nM 8 (K x) [ 3 (k y ) ]\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "");
         ASSERT_EQ(menu_def_count, 4);
         // An empty list still makes a menu, and it uses no place in menu_refs.
         EXPECT_EQ(menu_defs[0].item_count, 0);
         EXPECT_EQ(menu_defs[0].hot_key, 0);
         EXPECT_EQ(menu_defs[1].item_count, 2);
         EXPECT_EQ(menu_defs[1].first_ref, 0);
         EXPECT_EQ(menu_defs[2].item_count, 2);
         // Menu 6 took places 0 and 1, so the ids of menu 7 start at 2. The key in the middle of
         // its list sets the hot key and is not counted as an id.
         EXPECT_EQ(menu_defs[2].first_ref, 2);
         EXPECT_EQ(menu_defs[2].hot_key, 256 + 59);
         EXPECT_EQ(menu_refs[2], 1);
         EXPECT_EQ(menu_refs[3], 2);
         EXPECT_EQ(menu_defs[3].item_count, 1);
         EXPECT_EQ(menu_defs[3].hot_key, 'y');  // a later key replaces an earlier one
         // The four lists add up to 0 + 2 + 2 + 1 ids.
         EXPECT_EQ(menu_ref_count, 5);
     }},

    {"ItemHotKeys",
     "B 1 (k a) 601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\n"
     "B 2 (K a) 601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\n"
     "B 3 (S 72) 601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\n"
     "B 4 (X a) 601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\n"
     "B 5 (Key Q ) 601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\n"
     "B 6\n601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "");
         EXPECT_EQ(item_with_id(1).hot_key, 97);
         EXPECT_EQ(item_with_id(2).hot_key, 97);
         // 256 + 72 = 328.
         EXPECT_EQ(item_with_id(3).hot_key, 328);
         // The letter X is taken like K: what follows is a character, not a number.
         EXPECT_EQ(item_with_id(4).hot_key, 97);
         // Only the first letter of "Key" counts, and the blank before the closing parenthesis
         // does no harm.
         EXPECT_EQ(item_with_id(5).hot_key, 'Q');
         EXPECT_EQ(item_with_id(5).kind, 601);
         // A line break inside a record is just another blank, and without a key the next number
         // must still arrive as the kind.
         EXPECT_EQ(item_with_id(6).hot_key, 0);
         EXPECT_EQ(item_with_id(6).kind, 601);
     }},

    {"RecordWordsAreReadByTheirFirstLetter",
     "button 1 601 701 800 0 0 9 9 0 0 0 0 0 0 2 0\nstring 2 hi\nmenu 3 [1]\n"
     "colour 4 1 2 3\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "");
         EXPECT_EQ(menu_item_count, 1);
         EXPECT_STREQ(lookup_string(2), "hi");
         EXPECT_EQ(menu_def_count, 1);
         expect_colour(palette[4], 1, 2, 3);
     }},

    {"StringTexts",
     "S 5\n\n   Hello\nS 6 two  blanks  \nS 7 crlf\r\nS 8 " + eighty_eight + "\nS 9 " +
         eighty_eight + "Z#cut here\nS 10 last",
     {},
     [](const menu_load_result& r) {
         // The cut-off tail of string 9 is read as a comment, so nothing is told.
         EXPECT_EQ(r.console, "");
         // Blanks and empty lines between the id and the text are skipped, so the text may stand
         // on a later line.
         EXPECT_STREQ(lookup_string(5), "Hello");
         // Once the text has begun, blanks inside it and at its end belong to it.
         EXPECT_STREQ(lookup_string(6), "two  blanks  ");
         EXPECT_STREQ(lookup_string(7), "crlf");
         // 88 characters fit whole; string 9 has more and is cut to the same 88. Comparing with a
         // std::string compares the characters, not the addresses.
         EXPECT_EQ(lookup_string(8), eighty_eight);
         EXPECT_EQ(lookup_string(9), eighty_eight);
         EXPECT_STREQ(lookup_string(10), "las");  // a last line without new-line loses a character
     }},

    {"SameStringIdTwice",
     "S 500 one\nS 500 two\n",
     {},
     [](const menu_load_result&) {
         // A repeated id does not replace the earlier string. Both entries stay, in file order,
         // and both use pool space: "one" and "two" with their terminators make 8 bytes.
         ASSERT_EQ(string_count, 2);
         EXPECT_STREQ(string_table[0].text, "one");
         EXPECT_STREQ(string_table[1].text, "two");
         EXPECT_EQ(string_pool_fill, 8);
     }},

    {"ColourRecords",
     "C 20 10 20 30\nC 3 40 50 60\n",
     {},
     [](const menu_load_result&) {
         expect_colour(palette[20], 10, 20, 30);
         expect_colour(palette[3], 40, 50, 60);
         expect_colour(interface_colours[3], 40, 50, 60);
         // Colour 20 reaches the palette but does not raise interface_top, which stays at 3 from
         // the second record.
         EXPECT_EQ(interface_top, 3);
         // Untouched interface colours keep the defaults: bit 2 red, bit 0 green, bit 1 blue.
         expect_colour(interface_colours[4], 255, 0, 0);
         // 5 is bits 2 and 0, so red and green; 6 is bits 2 and 1, so red and blue.
         expect_colour(interface_colours[5], 255, 255, 0);
         expect_colour(interface_colours[6], 255, 0, 255);
         expect_colour(interface_colours[1], 0, 255, 0);
         // The display must have received the colour as well, not just the program's own palette.
         // Its entry is another type than rgb_entry, hence the separate comparisons.
         const rgb8 shown = chart_display().palette[20];
         EXPECT_EQ(shown.red, 10);
         EXPECT_EQ(shown.green, 20);
         EXPECT_EQ(shown.blue, 30);
     }},

    {"ColourOutOfRangeIsDropped",
     "C 300 1 2 3\nC 4 1 2 256\nC 5 9 9 9\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console,
                   "PAINT_MN.DAT: COLOUR OUT OF RANGE, DROPPED\nC 300 1 2 3\n"
                   "PAINT_MN.DAT: COLOUR OUT OF RANGE, DROPPED\nC 4 1 2 256\n");
         // A record is dropped whole: 1 and 2 were in range, yet colour 4 keeps its default red
         // because 256 was not.
         expect_colour(interface_colours[4], 255, 0, 0);
         expect_colour(palette[5], 9, 9, 9);
         EXPECT_EQ(interface_top, 5);
     }},

    {"OptionsThatStartOn",
     item_line(1, 601, 807, 0, 0x0004, 3) + item_line(2, 601, 807, 0, 0x0010, 2) +
         item_line(3, 601, 808, 0, 0x0008, 1) + item_line(4, 601, 806, 0, 0x0020, 3),
     {},
     [](const menu_load_result&) {
         // Bit 0 of an item's flags makes its option start on, and the action selects the word its
         // param is set in. Item 1 has flags 3 and sets 0x0004, while item 2 has flags 2 and
         // leaves 0x0010 clear.
         EXPECT_EQ(drawing_flags & 0x0004, 0x0004);
         // 0x0030 covers items 2 and 4. Item 4 has bit 0 set, but its action 806 does not switch a
         // drawing flag on.
         EXPECT_EQ(drawing_flags & 0x0030, 0);
         EXPECT_EQ(stamp_orientation & 0x0008, 0x0008);
     }},

    {"TextFieldReservesItsRoom",
     "S 1 abc\n" + item_line(40, 608, 800, 40, 0, 2),
     {},
     [](const menu_load_result&) {
         // "abc" takes 4 bytes, and the field takes its 40 characters plus one for the terminator.
         EXPECT_EQ(string_pool_fill, 4 + 41);
         EXPECT_EQ(string_capacity(40), 40);
         EXPECT_STREQ(lookup_string(40), "");
         // Both sides are pointers, so this compares addresses: the lookup gives the place in the
         // pool itself, directly behind "abc".
         EXPECT_EQ(lookup_string(40), string_pool + 4);
     }},

    {"FileNamesStartAsDefault",
     "S 604 123456789012\nS 607 short\n",
     {},
     [](const menu_load_result&) {
         // The text in the file only sets the room. Twelve characters hold all eleven of the
         // default name, while the five of "short" hold only its start.
         EXPECT_STREQ(lookup_string(604), "DEFAULT.DPI");
         EXPECT_STREQ(lookup_string(607), "DEFAU");  // cut to the room the file gave it
     }},

    {"WeakDisplayDisablesItems",
     item_line(5, 601, 800, 0, 0, 3) + item_line(699, 601, 800, 0, 0, 3) +
         item_line(814, 601, 800, 0, 0, 3),
     {"--layout=planar4", "--level=1"},
     [](const menu_load_result&) {
         EXPECT_EQ(item_with_id(5).flags, 3);
         // Items 699 and 814 lose all their flags on this machine, while item 5 in the same file
         // keeps its own.
         EXPECT_EQ(item_with_id(699).flags, 0);
         EXPECT_EQ(item_with_id(814).flags, 0);
     }},

    {"FullDisplayKeepsItems",
     item_line(5, 601, 800, 0, 0, 3) + item_line(699, 601, 800, 0, 0, 3) +
         item_line(814, 601, 800, 0, 0, 3),
     {},
     [](const menu_load_result&) {
         // The same records as in the case above, so the difference in flags comes from the
         // machine alone.
         EXPECT_EQ(item_with_id(699).flags, 3);
         EXPECT_EQ(item_with_id(814).flags, 3);
     }},

    {"Comments",
     "# one\n;two B 1 2 3\n#S 4 no\nS 1 kept\n# at the end",
     {},
     [](const menu_load_result& r) {
         // Both # and ; open a comment that runs to the end of its line, so the B and S inside
         // them make no records. A comment cut off by the end of the file is no error either.
         EXPECT_EQ(r.console, "");
         EXPECT_EQ(menu_item_count, 0);
         EXPECT_EQ(string_count, 1);
         EXPECT_STREQ(lookup_string(1), "kept");
     }},

    {"IllegalWordIsToldAndSkipped",
     "Xyz\nS 1 ok\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "PAINT_MN.DAT: ILLEGAL CHARACTERS FOUND\nXyz\n");
         EXPECT_STREQ(lookup_string(1), "ok");
     }},

    {"FieldThatIsNoNumberDropsTheItem",
     "B 1 601 701 x 0 0 9 9 0 0 0 0 0 0 2 0\nS 2 after\n" + item_line(3, 601, 800, 0, 0, 2),
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\nx\n");
         // Item 1 leaves no half-filled entry behind, so item 3 takes index 0. The numbers after x
         // are passed over without further messages.
         EXPECT_EQ(menu_item_count, 1);
         EXPECT_EQ(menu_items[0].id, 3);
         EXPECT_STREQ(lookup_string(2), "after");
     }},

    {"ItemMissingAFieldLeavesTheNextRecord",
     "B 1 601 701 800 0 0 9 9 0 0 0 0 0 2 0\n" + item_line(3, 601, 800, 0, 0, 2),
     {},
     [](const menu_load_result& r) {
         // The first record is one number short, so the loader meets the next B while it still
         // expects a number. That B is quoted in the message and then still starts item 3; were it
         // used up, item 3 would be lost too.
         EXPECT_EQ(r.console, "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\nB\n");
         ASSERT_EQ(menu_item_count, 1);
         EXPECT_EQ(menu_items[0].id, 3);
     }},

    {"MenuListWithAWordKeepsWhatCameBefore",
     "M 3 [ 1 two 3 ]\nS 1 after\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\ntwo\n");
         ASSERT_EQ(menu_def_count, 1);
         // The 3 after the bad word is skipped with the rest of the record, though it is a valid
         // id.
         EXPECT_EQ(menu_defs[0].item_count, 1);
         EXPECT_EQ(menu_refs[0], 1);
         EXPECT_STREQ(lookup_string(1), "after");
     }},

    {"BadHotKeyNumber",
     "M 3 (S x) [ 1 ]\nS 1 after\n",
     {},
     [](const menu_load_result& r) {
         EXPECT_EQ(r.console, "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\nx)\n");
         // The menu was already entered when its key failed, so it stays, without a key and
         // without items.
         ASSERT_EQ(menu_def_count, 1);
         EXPECT_EQ(menu_defs[0].hot_key, 0);
         EXPECT_EQ(menu_defs[0].item_count, 0);
         EXPECT_STREQ(lookup_string(1), "after");
     }},

    {"EndOfFileInsideAnItem",
     "S 1 before\nB 1 601 701\nM 2 [ 1 ]\nB 3 (K",
     {},
     [](const menu_load_result& r) {
         // Item 1 stops at the M, which is told and then read as a menu. Item 3 ends within its
         // key, which gives the other message. Neither item is kept.
         EXPECT_EQ(r.console,
                   "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\nM\n"
                   "PAINT_MN.DAT: RECORD CUT SHORT BY THE END OF THE FILE\n");
         EXPECT_EQ(menu_item_count, 0);
         EXPECT_EQ(menu_def_count, 1);
         EXPECT_STREQ(lookup_string(1), "before");
     }},

    {"MenuWithoutClosingBracket",
     "M 4 [ 1 2\nS 7 x\nM 5 [ 3\nS 8",
     {},
     [](const menu_load_result& r) {
         // A record letter where an id should be is told; the end of the file is not.
         EXPECT_EQ(r.console,
                   "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\nS\n"
                   "PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\nS\n");
         ASSERT_EQ(menu_def_count, 2);
         EXPECT_EQ(menu_defs[0].item_count, 2);
         EXPECT_EQ(menu_defs[1].item_count, 1);
         EXPECT_STREQ(lookup_string(7), "x");
         EXPECT_STREQ(lookup_string(8), "");
     }},

    {"NumbersKeepTheirLow16Bits",
     "B 65537 601 701 800 0 0 9 9 0 0 0 0 +5 -32769 2 0\n",
     {},
     [](const menu_load_result&) {
         ASSERT_EQ(menu_item_count, 1);
         // 65537 - 65536 = 1, and below, -32769 + 65536 = 32767. A leading plus sign is accepted.
         EXPECT_EQ(menu_items[0].id, 1);
         EXPECT_EQ(menu_items[0].value, 5);
         EXPECT_EQ(menu_items[0].param, 32767);
     }},
};

// googletest finds this by the type of its argument, so it has to stay in the same namespace as
// menu_file_case. Without it a failing row would be printed as raw bytes.
void PrintTo(const menu_file_case& c, std::ostream* out) {
    *out << c.name;
}

class menu_file_edge : public testing::TestWithParam<menu_file_case> {};

TEST_P(menu_file_edge, Loads) {
    const menu_file_case& c = GetParam();
    menu_load_result result = load_menu_text(c.file, c.machine);
    // Stops here when the load failed, so that no check runs on tables left unfilled.
    ASSERT_TRUE(result.loaded);
    c.check(result);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(MenuFile, menu_file_edge, testing::ValuesIn(menu_file_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// Does its own set-up because load_menu_text would write the file that has to be absent here.
TEST(MenuFile, MissingFileEndsTheProgramWithoutBuffers) {
    temporary_directory empty;
    install_test_machine();
    dos_reset(empty.path().c_str());
    testing::internal::CaptureStdout();
    bool loaded = load_menu_file();
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(console, "PAINT_MN.DAT NOT FOUND\a\n");
    EXPECT_EQ(save_buffer_count, 0);
    for (uint8_t* buffer : save_buffers) EXPECT_EQ(buffer, nullptr);
}

TEST(MenuFile, TakesEightSaveBuffers) {
    ASSERT_TRUE(load_menu_text("").loaded);
    ASSERT_EQ(save_buffer_count, 8);
    for (uint8_t* buffer : save_buffers) {
        ASSERT_NE(buffer, nullptr);
        // Writing the first and the last byte touches both ends of the size that save_buffer_bytes
        // promises.
        buffer[0] = 1;
        buffer[save_buffer_bytes - 1] = 1;
    }
    release_save_buffers();
    EXPECT_EQ(save_buffer_count, 0);
}

TEST(MenuFile, FindItemPassesOverTheFirstItemAndGivesZeroForAbsentIds) {
    ASSERT_TRUE(load_menu_text(item_line(7, 601, 800, 0, 0, 2) + item_line(5, 601, 800, 0, 0, 2) +
                               item_line(7, 601, 800, 0, 0, 2) + item_line(5, 601, 800, 0, 0, 2))
                    .loaded);
    // The ids stand as 7, 5, 7, 5 at indexes 0 to 3, so the second 7 is found at 2, and 5 is found
    // at 1 rather than 3.
    EXPECT_EQ(find_item(7), 2);  // a match at index 0 does not end the scan
    EXPECT_EQ(find_item(5), 1);  // any other match does
    EXPECT_EQ(find_item(9), 0);
}

// Files that overflow one table each: the table fills to its capacity, the
// overflow is told once, and the records after it still load.
struct overflow_case {
    const char* name;
    std::string file;
    // The whole console output, not a part of it, so a message printed twice fails the test.
    const char* told;
    std::function<void()> check;
};

// Counts from 1, so in a table filled to capacity the last entry kept has an id equal to the
// capacity.
std::string repeated(int count, const std::function<std::string(int)>& line) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += line(i);
    return text;
}

std::string ids(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) list += " " + std::to_string(i);
    return list;
}

const std::vector<overflow_case> overflow_cases = {
    {"Items",
     repeated(menu_item_capacity + 1, [](int i) { return item_line(i, 601, 800, 0, 0, 2); }) +
         "S 1 after\n",
     "PAINT_MN.DAT: ITEM TABLE FULL (241 ITEMS), FURTHER ITEMS DROPPED\n",
     [] {
         EXPECT_EQ(menu_item_count, menu_item_capacity);
         EXPECT_EQ(menu_items[menu_item_capacity - 1].id, menu_item_capacity);
         EXPECT_STREQ(lookup_string(1), "after");
     }},
    {"Menus",
     repeated(menu_def_capacity + 1, [](int i) { return "M " + std::to_string(i) + " [ 1 ]\n"; }) +
         "S 1 after\n",
     "PAINT_MN.DAT: MENU TABLE FULL (35 MENUS), FURTHER MENUS DROPPED\n",
     [] {
         EXPECT_EQ(menu_def_count, menu_def_capacity);
         EXPECT_EQ(menu_defs[menu_def_capacity - 1].id, menu_def_capacity);
         // The menu that found no place added no id to the lists either.
         EXPECT_EQ(menu_ref_count, menu_def_capacity);
         EXPECT_STREQ(lookup_string(1), "after");
     }},
    {"MenuRefs", "M 1 [" + ids(menu_ref_capacity + 1) + " ]\nM 2 [ 5 ]\nS 1 after\n",
     "PAINT_MN.DAT: MENU ITEM LISTS FULL (423 IDS), FURTHER IDS DROPPED\n",
     [] {
         EXPECT_EQ(menu_ref_count, menu_ref_capacity);
         EXPECT_EQ(menu_defs[0].item_count, menu_ref_capacity);
         EXPECT_EQ(menu_refs[menu_ref_capacity - 1], menu_ref_capacity);
         ASSERT_EQ(menu_def_count, 2);
         // Menu 2 still gets its entry, but its one id is dropped without a second message.
         EXPECT_EQ(menu_defs[1].item_count, 0);
         EXPECT_STREQ(lookup_string(1), "after");
     }},
    {"Strings",
     repeated(string_table_capacity + 1, [](int i) { return "S " + std::to_string(i) + " x\n"; }) +
         item_line(900, 608, 800, 4, 0, 2),
     "PAINT_MN.DAT: STRING TABLE FULL (200 STRINGS), FURTHER STRINGS DROPPED\n",
     [] {
         EXPECT_EQ(string_count, string_table_capacity);
         EXPECT_STREQ(lookup_string(string_table_capacity), "x");
         EXPECT_STREQ(lookup_string(string_table_capacity + 1), missing_string_text);
         // A text field needs a string entry too, so this item's field gets none once the table is
         // full.
         EXPECT_STREQ(lookup_string(900), missing_string_text);
         EXPECT_EQ(string_pool_fill, 2 * string_table_capacity);
     }},
    // 46 texts of 88 characters and their terminators fill the pool exactly.
    {"StringPool",
     repeated(47, [](int i) { return "S " + std::to_string(i) + " " + eighty_eight + "\n"; }) +
         "S 100 y\n" + item_line(900, 608, 800, 0, 0, 2),
     "String space overrun.\a\n",
     [] {
         // 46 * 89 = 4094 bytes are in use; text 47, the short text 100 and the field of item 900
         // find no room, and only the first is told.
         EXPECT_EQ(string_count, 46);
         EXPECT_EQ(string_pool_fill, string_pool_bytes);
         EXPECT_EQ(lookup_string(46), eighty_eight);
         EXPECT_STREQ(lookup_string(47), missing_string_text);
         EXPECT_STREQ(lookup_string(100), missing_string_text);
         EXPECT_STREQ(lookup_string(900), missing_string_text);
     }},
    // A string that brings the pool to its last byte is kept, and the pool is told full.
    {"StringPoolFilledExactly",
     repeated(46, [](int i) { return "S " + std::to_string(i) + " " + eighty_eight + "\n"; }),
     "String space overrun.\a\n",
     [] {
         EXPECT_EQ(string_count, 46);
         EXPECT_EQ(string_pool_fill, 46 * 89);
         EXPECT_EQ(lookup_string(46), eighty_eight);
     }},
    // A text field too large for the pool is dropped, not cut; a smaller one after it fits.
    {"TextFieldBuffers",
     "S 1 abc\n" + item_line(900, 608, 800, 5000, 0, 2) + item_line(901, 608, 800, 10, 0, 2),
     "String space overrun.\a\n",
     [] {
         EXPECT_STREQ(lookup_string(900), missing_string_text);
         EXPECT_EQ(string_capacity(901), 10);
         // The refused field used nothing: 4 bytes for "abc" and 10 + 1 for field 901.
         EXPECT_EQ(string_pool_fill, 4 + 11);
     }},
};

void PrintTo(const overflow_case& c, std::ostream* out) {
    *out << c.name;
}

class menu_file_overflow : public testing::TestWithParam<overflow_case> {};

TEST_P(menu_file_overflow, FillsTheTableAndTellsOnce) {
    const overflow_case& c = GetParam();
    menu_load_result result = load_menu_text(c.file);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.console, c.told);
    c.check();
}

INSTANTIATE_TEST_SUITE_P(MenuFile, menu_file_overflow, testing::ValuesIn(overflow_cases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
