// Directory search: masks, wildcards, 8.3 names, . and .., interleaved searches.
#include "platform/dos/dos_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/dos/dos_files.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t normal = dos_attribute_archive;  // files are found whatever the mask
// The directory bit adds directories to the files, it does not ask for directories alone: *.* with
// this mask gives ART among the seven files.
constexpr uint8_t with_dirs = dos_attribute_directory | dos_attribute_archive;
constexpr uint8_t with_hidden = dos_attribute_hidden | dos_attribute_archive;

// base/c is drive C:, holding names that fit 8.3 and names that do not.
class dos_directory_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zp_dir_XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in place, so pattern is the real path only
        // after this call, and base must be taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        // The directories have to stand before the files are written, since an output stream
        // creates no missing parent.
        fs::create_directories(base / "c/Art/Old");
        fs::create_directories(base / "outside");
        for (const char* name : {"cat.dpi", "Dog.DPI", "cat.dp", "noext", "ab.txt", "a.txt",
                                 ".hidden", "Art/x.dpi", "outside/far.dpi",
                                 // left out: a hidden name too long for 8.3
                                 ".toolongname"}) {
            // A name beginning with "ou" goes in beside the drive, under base itself; the others
            // go under c/, so "cat.dpi" becomes base/c/cat.dpi.
            put(name[0] == 'o' && name[1] == 'u' ? name : (std::string("c/") + name).c_str(), "x");
        }
        // The two names differ only in case and need a host file system that keeps them apart.
        // Their lengths, 3 and 5 bytes, tell later which of them an entry stands for.
        put("c/Mix.txt", "abc");  // Mix.txt comes before mix.TXT in byte order
        put("c/mix.TXT", "abcde");
        // The link's target is read from the link's own directory, so it leads out of the drive to
        // base/outside. FAR.DPI is in none of the expected lists: *.DPI in the root gives CAT.DPI
        // and DOG.DPI alone.
        fs::create_symlink("../outside/far.dpi", base / "c/far.dpi");
        dos_set_critical_handler(nullptr);
        dos_reset((base / "c").c_str());
    }

    void TearDown() override {
        dos_reset(nullptr);
        fs::remove_all(base);
    }

    void put(const std::string& relative, const std::string& bytes) {
        // The unnamed stream is closed at the end of the statement, so the bytes are on the host
        // when put returns. Binary mode keeps the byte count exact for the tests that compare
        // sizes.
        std::ofstream(base / relative, std::ios::binary) << bytes;
    }

    fs::path base;
};

// Every name a search gives, in order.
std::vector<std::string> names_of(const char* pattern, uint8_t mask, int* first_error = nullptr) {
    std::vector<std::string> names;
    dos_find_data found;
    int code = dos_find_first(pattern, mask, &found);
    // Taken before the loop, which overwrites code with the result of each find next.
    if (first_error != nullptr) *first_error = code;
    for (; code == 0; code = dos_find_next(&found)) names.emplace_back(found.name);
    // With no names, code is still find first's own error, such as 2 or 3, and the caller judges
    // it through first_error. Once a name has come, the one proper end is "no more files".
    if (!names.empty()) {
        EXPECT_EQ(code, dos_error_no_more_files);
    }
    return names;
}

using names = std::vector<std::string>;

std::string names_lowered(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

struct search_case {
    const char* pattern;
    uint8_t mask;
    names expected;
};

// The lists are compared whole, so order and repeats count as well as membership. Names come in
// capitals and in byte order, which puts .HIDDEN before A.TXT; MIX.TXT comes once for its two host
// files. The mask 0 row gives the same files as the archive mask, and a lone * matches only names
// without an extension.
TEST_F(dos_directory_test, wildcards_and_masks_choose_the_entries) {
    const search_case cases[] = {
        {"*.*",
         with_dirs,
         {"A.TXT", "AB.TXT", "ART", "CAT.DP", "CAT.DPI", "DOG.DPI", "MIX.TXT", "NOEXT"}},
        {"*.*", normal, {"A.TXT", "AB.TXT", "CAT.DP", "CAT.DPI", "DOG.DPI", "MIX.TXT", "NOEXT"}},
        {"*.*", 0, {"A.TXT", "AB.TXT", "CAT.DP", "CAT.DPI", "DOG.DPI", "MIX.TXT", "NOEXT"}},
        {"*.*",
         with_hidden,
         {".HIDDEN", "A.TXT", "AB.TXT", "CAT.DP", "CAT.DPI", "DOG.DPI", "MIX.TXT", "NOEXT"}},
        {"*.DPI", with_dirs, {"CAT.DPI", "DOG.DPI"}},
        {"c*.d*", normal, {"CAT.DP", "CAT.DPI"}},
        {"A?.*", normal, {"A.TXT", "AB.TXT"}},
        {"A?.*", with_dirs, {"A.TXT", "AB.TXT"}},  // ? stands for one place, ART has three
        {"A??.*", with_dirs, {"A.TXT", "AB.TXT", "ART"}},
        {"?.TXT", normal, {"A.TXT"}},
        {"*", with_dirs, {"ART", "NOEXT"}},
        {"*.", normal, {"NOEXT"}},
        {"C*T.D*X", normal, {"CAT.DP", "CAT.DPI"}},  // after a star its part is ignored
        {"CAT.DPI", normal, {"CAT.DPI"}},
        {"cat.dpi", normal, {"CAT.DPI"}},
        {"C:\\ART", with_dirs, {"ART"}},
        {"C:\\ART", normal, {}},
        {"*.TXT", normal, {"A.TXT", "AB.TXT", "MIX.TXT"}},
        {"ART\\*.*", with_dirs, {".", "..", "OLD", "X.DPI"}},
        {"ART\\*.*", normal, {"X.DPI"}},
        {"ART\\*.DPI", with_dirs, {"X.DPI"}},
        {"C:\\ART\\OLD\\*.*", with_dirs, {".", ".."}},
        {"ART\\OLD\\..\\..\\*.DPI", normal, {"CAT.DPI", "DOG.DPI"}},
    };
    for (const search_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " mask " << int(c.mask));
        EXPECT_EQ(names_of(c.pattern, c.mask), c.expected);
    }
}

// Code 2 means the directory was reached but nothing in it matched, as with ART\OLD\*.DPI. Code 3
// means the path could not be followed or the pattern is not a legal one: a file used as a
// directory, a star in a directory's place, a + in the name, or .. above the root, even though
// outside does exist on the host. Code 15 is for a drive that is not mapped.
TEST_F(dos_directory_test, find_first_errors) {
    struct error_case {
        const char* pattern;
        int error;
    };
    const error_case cases[] = {
        {"NOPE.*", 2},
        {"*.XYZ", 2},
        {"C:\\NODIR\\*.*", 3},
        {"A+B.*", 3},
        {"*\\*.*", 3},
        {"Q:\\*.*", 15},
        {"C:\\", 3},
        {"CAT.DPI\\*.*", 3},
        {"ART\\OLD\\*.DPI", 2},
        {"..\\OUTSIDE\\*.*", 3},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // No case expects -1, so a code that was never stored cannot pass for a right one.
        int error = -1;
        EXPECT_EQ(names_of(c.pattern, with_dirs, &error), names{});
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(dos_last_error(), c.error);
    }
    EXPECT_EQ(dos_find_first("*.*", with_dirs, nullptr), dos_error_invalid_function);
}

TEST_F(dos_directory_test, attributes_and_sizes) {
    // Without write permission the file is to show the read-only bit: 0x20 for archive plus 0x01
    // gives the 0x21 expected for AB.TXT.
    chmod((base / "c/ab.txt").c_str(), 0444);
    struct entry {
        const char* name;
        uint8_t attributes;
        int32_t size;
    };
    // MIX.TXT is the host entry a look-up opens: Mix.txt, 3 bytes, not mix.TXT.
    const entry expected[] = {
        {".HIDDEN", 0x22, 1}, {"A.TXT", 0x20, 1},   {"AB.TXT", 0x21, 1},
        {"ART", 0x10, 0},     {"CAT.DP", 0x20, 1},  {"CAT.DPI", 0x20, 1},
        {"DOG.DPI", 0x20, 1}, {"MIX.TXT", 0x20, 3}, {"NOEXT", 0x20, 1},
    };
    dos_find_data found;
    // 0x3F sets all six attribute bits, so hidden entries and directories come in the same search
    // as plain files.
    int code = dos_find_first("*.*", 0x3F, &found);
    for (const entry& e : expected) {
        SCOPED_TRACE(e.name);
        // Fatal, because found holds no new entry once the search has ended, and the checks below
        // would then compare a stale one.
        ASSERT_EQ(code, 0);
        EXPECT_STREQ(found.name, e.name);
        EXPECT_EQ(found.attributes, e.attributes);
        EXPECT_EQ(found.size, e.size);
        code = dos_find_next(&found);
    }
    EXPECT_EQ(code, dos_error_no_more_files);
    // The end is lasting: asking again gives the same code.
    EXPECT_EQ(dos_find_next(&found), dos_error_no_more_files);

    const int h = dos_open("MIX.TXT", dos_open_read);
    ASSERT_GE(h, 0);
    // Seeking to the end gives the length, 3, so opening MIX.TXT reaches the same host file whose
    // size the search reported.
    EXPECT_EQ(dos_seek(h, 0, dos_seek_end), 3);
    dos_close(h);
}

TEST_F(dos_directory_test, root_of_any_drive_has_no_dot_entries) {
    // Drive D: is the host directory that C: knows as ART. Through D: it is a root and has no dot
    // entries; through C: the same directory lists them.
    ASSERT_TRUE(dos_map_drive('D', (base / "c/Art").c_str()));
    EXPECT_EQ(names_of("D:\\*.*", with_dirs), (names{"OLD", "X.DPI"}));
    ASSERT_TRUE(dos_change_directory("ART"));
    EXPECT_EQ(names_of("*.*", with_dirs), (names{".", "..", "OLD", "X.DPI"}));
    // A path from the root ignores the current directory, which is ART by now.
    EXPECT_EQ(names_of("C:\\*.DPI", normal), (names{"CAT.DPI", "DOG.DPI"}));
}

TEST_F(dos_directory_test, searches_interleave_and_bad_state_ends) {
    dos_find_data root;
    dos_find_data art;
    // Each search keeps its place in its own record, so steps on one must not move the other. The
    // calls below alternate between the two, and root reaches its end while art is still under
    // way.
    ASSERT_EQ(dos_find_first("*.DPI", normal, &root), 0);
    ASSERT_EQ(dos_find_first("ART\\*.*", with_dirs, &art), 0);
    EXPECT_STREQ(root.name, "CAT.DPI");
    EXPECT_STREQ(art.name, ".");
    ASSERT_EQ(dos_find_next(&art), 0);
    EXPECT_STREQ(art.name, "..");
    ASSERT_EQ(dos_find_next(&root), 0);
    EXPECT_STREQ(root.name, "DOG.DPI");
    ASSERT_EQ(dos_find_next(&art), 0);
    EXPECT_STREQ(art.name, "OLD");
    EXPECT_EQ(dos_find_next(&root), dos_error_no_more_files);

    // A record never given to find first, or scribbled over, is simply at its end.
    dos_find_data blank{};
    EXPECT_EQ(dos_find_next(&blank), dos_error_no_more_files);
    // X.DPI was still to come in this search, so the end reported next is due to the damage. The
    // fill covers the whole field and leaves no zero byte to end the pattern.
    std::memset(&art.search.pattern, 'Z', sizeof art.search.pattern);
    EXPECT_EQ(dos_find_next(&art), dos_error_no_more_files);
    EXPECT_EQ(dos_find_next(nullptr), dos_error_no_more_files);
}

TEST_F(dos_directory_test, many_entries_come_in_order_each_once) {
    // More names than one gathering holds, some in two cases, and a long run of
    // directories that a search without 0x10 has to pass over.
    fs::create_directory(base / "c/Many");
    names expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "F" + std::to_string(100 + i) + ".DPI";
        expected.push_back(name);
        put("c/Many/" + name, "x");
        // Nine of the sixty names, F100, F107 and so on to F156, also get a lower-case twin on the
        // host. Each is still expected once.
        if (i % 7 == 0) {
            std::string lower = name;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
            put("c/Many/" + lower, "x");
        }
        // The forty directories D100 to D139 sort before DZ.DPI, since digits come before letters.
        // A search for files alone has to get past all of them to reach it.
        if (i < 40) fs::create_directory(base / ("c/Many/D" + std::to_string(100 + i)));
    }
    put("c/Many/DZ.DPI", "x");
    EXPECT_EQ(names_of("MANY\\F*.DPI", normal), expected);
    EXPECT_EQ(names_of("MANY\\F*.*", with_dirs), expected);
    EXPECT_EQ(names_of("MANY\\D*.*", normal), names{"DZ.DPI"});
    // The forty directories and DZ.DPI.
    EXPECT_EQ(names_of("MANY\\D*.*", with_dirs).size(), 41u);
}

// Names that do not fit 8.3 are listed, opened and saved under short
// aliases as DOS made them: six legal characters, ~N, three of the extension.
TEST_F(dos_directory_test, long_names_are_shown_under_short_aliases) {
    fs::create_directories(base / "c/Long/Old pictures");
    put("c/Long/Old pictures/x.dpi", "x");
    // 7 + 53 + 4 characters make 64, far past the eight and three that fit.
    const std::string sixty_four = "harbour" + std::string(53, 'x') + ".dpi";
    ASSERT_EQ(sixty_four.size(), 64u);
    struct alias_case {
        std::string host;
        const char* alias;
    };
    const alias_case cases[] = {
        {"longname1", "LONGNA~1"},               // nine characters, no extension
        {"wwtr_meadow.sld", "WWTR_M~1.SLD"},     // two that share their first six,
        {"wwtr_mountains.sld", "WWTR_M~2.SLD"},  // numbered in byte order
        {"cat.dpix", "CAT~2.DPI"},               // CAT~1.DPI is a file's own name
        {"a b.dpi", "AB~1.DPI"},                 // blanks go
        {"a+b.txt", "A_B~1.TXT"},                // forbidden characters become _
        {"a.b.c", "AB~1.C"},                     // the last dot begins the extension
        {"trail.", "TRAIL~1"},
        {"caf\xc3\xa9_au_lait.dpi", "CAF__A~1.DPI"},  // two bytes, one character
        {sixty_four, "HARBOU~1.DPI"},
    };
    // This name fits 8.3 as it stands and keeps CAT~1.DPI for itself, which pushes the alias of
    // cat.dpix on to ~2.
    put("c/Long/Cat~1.dpi", "own");
    names expected{"CAT~1.DPI"};
    for (const alias_case& c : cases) {
        // Each file holds its own host name, so reading it back through an alias shows which file
        // was opened.
        put("c/Long/" + c.host, c.host);
        expected.emplace_back(c.alias);
    }
    // The table is grouped by rule, while a search gives its names in byte order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_of("LONG\\*.*", normal), expected);
    // The pattern is matched against the alias, not the host name: cat.dpix is found by *.DPI
    // because it shows as CAT~2.DPI.
    EXPECT_EQ(names_of("LONG\\*.DPI", normal),
              (names{"AB~1.DPI", "CAF__A~1.DPI", "CAT~1.DPI", "CAT~2.DPI", "HARBOU~1.DPI"}));
    EXPECT_EQ(names_of("LONG\\OLD*.*", with_dirs), names{"OLDPIC~1"});
    // An alias serves as a directory in a path too, not only as the last name.
    EXPECT_EQ(names_of("LONG\\OLDPIC~1\\*.*", normal), names{"X.DPI"});

    for (const alias_case& c : cases) {
        SCOPED_TRACE(c.alias);
        // Either case of the alias opens the long-named file.
        for (std::string name : {std::string(c.alias), names_lowered(c.alias)}) {
            const int h = dos_open(("LONG\\" + name).c_str(), dos_open_read);
            ASSERT_GE(h, 0) << name;
            // One byte more than the file should hold, so that a longer file gives a larger count
            // and fails the check.
            std::string text(c.host.size() + 1, '\0');
            EXPECT_EQ(dos_read(h, text.data(), static_cast<int32_t>(text.size())),
                      static_cast<int32_t>(c.host.size()));
            text.resize(c.host.size());
            EXPECT_EQ(text, c.host);
            dos_close(h);
        }
    }
    const int own = dos_open("LONG\\CAT~1.DPI", dos_open_read);
    char three[3];
    ASSERT_GE(own, 0);
    EXPECT_EQ(dos_read(own, three, 3), 3);
    EXPECT_EQ(std::string(three, 3), "own");
    dos_close(own);
    // Only two files share WWTR_M, so number 3 belongs to none, and an alias that merely looks
    // right must not open a neighbour.
    EXPECT_EQ(dos_open("LONG\\WWTR_M~3.SLD", dos_open_read), -1);
    EXPECT_EQ(dos_last_error(), dos_error_file_not_found);
}

// A search reads its directory once, however many entries it gives, so that
// listing a folder costs time in proportion to its size; what the program
// itself creates or deletes meanwhile still shows up, or goes, in its place.
TEST_F(dos_directory_test, a_search_reads_its_directory_once) {
    fs::create_directory(base / "c/Big");
    for (int i = 0; i < 300; ++i) put("c/Big/F" + std::to_string(1000 + i) + ".DPI", "x");
    // The count runs on from earlier searches, so only the difference tells what this one cost.
    const int before = dos_directory_readings();
    // The 300 files, with . and .. because BIG is not a root.
    EXPECT_EQ(names_of("BIG\\*.*", with_dirs).size(), 2u + 300u);
    EXPECT_EQ(dos_directory_readings() - before, 1);

    dos_find_data found;
    ASSERT_EQ(dos_find_first("BIG\\F*.DPI", normal, &found), 0);
    EXPECT_STREQ(found.name, "F1000.DPI");
    // In byte order the full stop comes before A, so F1000A.DPI falls just after F1000.DPI, where
    // the search stands, and before F1001.DPI. It must be the next name given.
    const int h = dos_create("BIG\\F1000A.DPI");
    ASSERT_GE(h, 0);
    dos_close(h);
    // F1001.DPI would have followed F1000A.DPI. Deleted before the search gets there, it must be
    // passed over for F1002.DPI.
    ASSERT_EQ(dos_delete("BIG\\F1001.DPI"), 0);
    ASSERT_EQ(dos_find_next(&found), 0);
    EXPECT_STREQ(found.name, "F1000A.DPI");
    ASSERT_EQ(dos_find_next(&found), 0);
    EXPECT_STREQ(found.name, "F1002.DPI");
}

}  // namespace
