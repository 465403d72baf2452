// DOS path resolution over a host directory tree, drive selection and current
// directories.
#include "platform/dos/dos_paths.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_drives.h"

namespace {

namespace fs = std::filesystem;

// A fresh host tree: base/c is drive C:, base/outside lies beyond every drive.
class dos_paths_test : public ::testing::Test {
protected:
    // Every test gets its own tree, so a test may add directories or map more drives without
    // disturbing the next. Host names are in mixed case, so the upper case DOS paths used below
    // only match if case is ignored.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zp_paths_XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable string rather than a
        // literal.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        char real[PATH_MAX];
        // The temporary directory may itself be reached through a link. Expected host paths are
        // compared as strings, so base has to be the fully resolved spelling.
        ASSERT_NE(realpath(pattern.c_str(), real), nullptr);
        base = real;
        fs::create_directories(base / "c/Art/Old");
        fs::create_directories(base / "c/Dup");
        fs::create_directories(base / "outside");
        touch("c/Art/Cat.dpi");
        // The stem is exactly eight letters, so CATALOGUE.DPIX, cut to 8.3, has to land here.
        touch("c/Art/Catalogu.dpi");
        touch("c/readme.TXT");
        // Two names that differ only in case need a host file system that tells case apart.
        touch("c/Dup/Dup.txt");
        touch("c/Dup/dup.txt");
        touch("outside/secret.txt");
        // A relative link target counts from the directory holding the link, so this one leads
        // from base/c to base/outside.
        fs::create_directory_symlink("../outside", base / "c/link");
        fs::create_symlink("../outside/secret.txt", base / "c/escape.txt");
        // The target is missing on purpose: creating a file through this link would place it
        // outside the drive.
        fs::create_symlink("../outside/nothere", base / "c/dangling");
        fs::create_directory_symlink("Art", base / "c/inlink");
        dos_set_critical_handler(nullptr);
        dos_reset((base / "c").c_str());
    }

    // The drive table is reset before the tree goes, so no mapping is left pointing at deleted
    // directories.
    void TearDown() override {
        dos_reset(nullptr);
        fs::remove_all(base);
    }

    void touch(const char* relative) { std::ofstream(base / relative) << "x"; }

    fs::path base;
};

// One call of dos_resolve_path and its outcome. The rows are independent of each other, because
// the drives are reset before each.
struct path_case {
    const char* current;  // directory of C: changed to first, or nullptr
    const char* path;
    // existing wants the last name to be there, create also accepts a new last name in an existing
    // directory, and pattern allows wildcards in the last part and yields only the directory.
    dos_lookup lookup;
    // DOS error codes: 2 is file not found, 3 path not found and 15 invalid drive. A missing last
    // name gives 2, a missing directory before it gives 3.
    int error;
    const char* host;  // under base, when error is 0
};

// Some rules the rows pin down: .. at the root stays at the root, so C:\..\..\README.TXT is still
// c/readme.TXT. A new name is cut to 8.3 but keeps its case, so LongName1.Text becomes
// LongName.Tex. Create takes over the spelling of a file already there, so cat.DPI gives Cat.dpi.
// Where two host names differ only in case, an exact match wins, so dup.txt does not give Dup.txt.
const path_case path_cases[] = {
    {nullptr, "C:\\ART\\CAT.DPI", dos_lookup::existing, 0, "c/Art/Cat.dpi"},
    {nullptr, "c:/art/cat.dpi", dos_lookup::existing, 0, "c/Art/Cat.dpi"},
    {nullptr, "\\ART\\.\\OLD\\..\\CAT.DPI", dos_lookup::existing, 0, "c/Art/Cat.dpi"},
    {nullptr, "C:\\..\\..\\README.TXT", dos_lookup::existing, 0, "c/readme.TXT"},
    {"C:\\ART", "C:CAT.DPI", dos_lookup::existing, 0, "c/Art/Cat.dpi"},
    {"C:\\ART", "OLD\\..\\CAT.DPI", dos_lookup::existing, 0, "c/Art/Cat.dpi"},
    {"C:\\ART", "\\README.TXT", dos_lookup::existing, 0, "c/readme.TXT"},
    {"C:\\ART\\OLD", "..\\..\\..\\..\\ETC\\PASSWD", dos_lookup::existing, 3, nullptr},
    {nullptr, "..\\OUTSIDE\\SECRET.TXT", dos_lookup::existing, 3, nullptr},
    {nullptr, "LINK\\SECRET.TXT", dos_lookup::existing, 3, nullptr},
    {nullptr, "ESCAPE.TXT", dos_lookup::existing, 3, nullptr},
    {nullptr, "ESCAPE.TXT", dos_lookup::create, 3, nullptr},
    {nullptr, "DANGLING", dos_lookup::create, 3, nullptr},
    // A link inside the drive is followed to where the file lies.
    {nullptr, "INLINK\\CAT.DPI", dos_lookup::existing, 0, "c/Art/Cat.dpi"},
    {nullptr, "C:\\ART\\CATALOGUE.DPIX", dos_lookup::existing, 0, "c/Art/Catalogu.dpi"},
    {nullptr, "C:\\ART\\NewPic.Dpi", dos_lookup::create, 0, "c/Art/NewPic.Dpi"},
    {nullptr, "C:\\ART\\LongName1.Text", dos_lookup::create, 0, "c/Art/LongName.Tex"},
    {nullptr, "C:\\ART\\cat.DPI", dos_lookup::create, 0, "c/Art/Cat.dpi"},
    {nullptr, "DUP\\dup.txt", dos_lookup::existing, 0, "c/Dup/dup.txt"},
    {nullptr, "DUP\\DUP.TXT", dos_lookup::existing, 0, "c/Dup/Dup.txt"},
    {nullptr, "C:\\ART\\*.DPI", dos_lookup::pattern, 0, "c/Art"},
    {nullptr, "C:\\A*\\CAT.DPI", dos_lookup::pattern, 3, nullptr},
    {nullptr, "C:\\ART\\NONE.DPI", dos_lookup::existing, 2, nullptr},
    {nullptr, "C:\\NODIR\\CAT.DPI", dos_lookup::existing, 3, nullptr},
    {nullptr, "C:\\NODIR\\NEW.DPI", dos_lookup::create, 3, nullptr},
    {nullptr, "README.TXT\\X", dos_lookup::create, 3, nullptr},
    {nullptr, "D:\\CAT.DPI", dos_lookup::existing, 15, nullptr},
    {nullptr, "A+B.TXT", dos_lookup::create, 3, nullptr},
    {nullptr, "A B.TXT", dos_lookup::create, 3, nullptr},
    {nullptr, "A?.TXT", dos_lookup::create, 3, nullptr},
    {nullptr, "A*.TXT", dos_lookup::existing, 3, nullptr},
    {nullptr, "ART\\A,B;C", dos_lookup::create, 3, nullptr},
    {nullptr, "A|B", dos_lookup::create, 3, nullptr},
    {nullptr,
     "A\x01"
     "B",
     dos_lookup::create, 3, nullptr},
    {nullptr, "A.B.C", dos_lookup::create, 3, nullptr},
    {nullptr, "ART:X", dos_lookup::create, 3, nullptr},
    {nullptr, "\"Q\"", dos_lookup::create, 3, nullptr},
};

TEST_F(dos_paths_test, resolves_paths_inside_the_drive) {
    for (const path_case& c : path_cases) {
        SCOPED_TRACE(c.path);
        // Relative paths need a known start: without the reset, a row that changed to C:\ART would
        // shift the relative rows after it.
        dos_reset((base / "c").c_str());
        if (c.current != nullptr) {
            ASSERT_TRUE(dos_change_directory(c.current));
        }
        char host[PATH_MAX];
        EXPECT_EQ(dos_resolve_path(c.path, c.lookup, host, sizeof host), c.error);
        if (c.error == 0) {
            EXPECT_EQ(std::string(host), (base / c.host).string());
        } else {
            // The return value and the stored last error must agree. After a success the stored
            // error is not looked at.
            EXPECT_EQ(dos_last_error(), c.error);
        }
    }
}

// Eight bytes cannot hold the host path of Cat.dpi. The call must report 3 and leave the buffer
// exactly as it was, not cut the path short.
TEST_F(dos_paths_test, too_small_a_buffer_is_an_error_not_an_overrun) {
    char host[8] = "unused";
    EXPECT_EQ(dos_resolve_path("C:\\ART\\CAT.DPI", dos_lookup::existing, host, sizeof host), 3);
    EXPECT_STREQ(host, "unused");
}

// Drives count from 0 here, so A: is 0 and C: is 2. The result of a selection is a drive count,
// not the drive chosen: at least 5, or more if a higher letter is mapped.
TEST_F(dos_paths_test, select_drive_reports_last_drive_and_skips_unmapped_ones) {
    EXPECT_EQ(dos_current_drive(), 2);
    EXPECT_EQ(dos_select_drive(0), 5);  // A: is not mapped
    EXPECT_EQ(dos_current_drive(), 2);

    // A lower case letter maps the same drive as its capital.
    ASSERT_TRUE(dos_map_drive('d', (base / "outside").c_str()));
    EXPECT_EQ(dos_select_drive(3), 5);
    EXPECT_EQ(dos_current_drive(), 3);

    ASSERT_TRUE(dos_map_drive('X', (base / "outside").c_str()));
    // X: is index 23, so the count rises to 24 even though the letters between D: and X: stay
    // unmapped.
    EXPECT_EQ(dos_select_drive(2), 'X' - 'A' + 1);
    EXPECT_EQ(dos_current_drive(), 2);

    // Z: is 25, so 26 is the first number past the table. Such a selection leaves the current
    // drive alone.
    for (int outside_table : {-1, 26, 1000}) {
        dos_select_drive(outside_table);
        EXPECT_EQ(dos_current_drive(), 2);
    }
    // The punctuation marks are the direct neighbours of A to Z and a to z in ASCII, which catches
    // a range test that is off by one.
    for (char bad : {'1', '@', '[', '`', '{', '\0'}) {
        EXPECT_FALSE(dos_map_drive(bad, (base / "outside").c_str())) << int(bad);
    }
    EXPECT_FALSE(dos_map_drive('E', ""));
    EXPECT_FALSE(dos_map_drive('E', nullptr));

    dos_reset((base / "c").c_str());
    // With X: forgotten the count falls back from 24 to 5.
    EXPECT_EQ(dos_select_drive(2), 5);
    EXPECT_EQ(dos_select_drive(3), 5);  // forgotten by the reset
    EXPECT_EQ(dos_current_drive(), 2);
}

// Drive numbers differ from those of dos_select_drive: 0 means the current drive, 1 is A: and 3 is
// C:. The directory comes back in upper case, without drive letter or leading backslash, so the
// root is an empty string.
TEST_F(dos_paths_test, current_directory_follows_changes_per_drive) {
    char directory[dos_directory_room];
    ASSERT_TRUE(dos_current_directory(0, directory));
    EXPECT_STREQ(directory, "");

    ASSERT_TRUE(dos_change_directory("c:\\art\\old"));
    ASSERT_TRUE(dos_current_directory(0, directory));
    EXPECT_STREQ(directory, "ART\\OLD");
    ASSERT_TRUE(dos_current_directory(3, directory));
    EXPECT_STREQ(directory, "ART\\OLD");

    ASSERT_TRUE(dos_change_directory(".."));
    ASSERT_TRUE(dos_current_directory(0, directory));
    EXPECT_STREQ(directory, "ART");

    // In order: a file, a missing name, a link leading off the drive, and an unmapped drive. A
    // refused change must leave the directory at ART.
    for (const char* refused : {"CAT.DPI", "NODIR", "..\\LINK", "Q:\\"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(dos_change_directory(refused));
        EXPECT_EQ(dos_last_error(), refused[0] == 'Q' ? 15 : 3);
        ASSERT_TRUE(dos_current_directory(0, directory));
        EXPECT_STREQ(directory, "ART");
    }

    // Another drive's directory changes without making it current.
    fs::create_directory(base / "outside/Sub");
    ASSERT_TRUE(dos_map_drive('D', (base / "outside").c_str()));
    ASSERT_TRUE(dos_change_directory("D:SUB"));
    EXPECT_EQ(dos_current_drive(), 2);
    ASSERT_TRUE(dos_current_directory(4, directory));
    EXPECT_STREQ(directory, "SUB");
    ASSERT_TRUE(dos_current_directory(0, directory));
    EXPECT_STREQ(directory, "ART");

    // A lone backslash means the root of the current drive, which is still C: after the change on
    // D:.
    ASSERT_TRUE(dos_change_directory("\\"));
    ASSERT_TRUE(dos_current_directory(3, directory));
    EXPECT_STREQ(directory, "");

    EXPECT_FALSE(dos_current_directory(1, directory));
    EXPECT_EQ(dos_last_error(), 15);
    // Z: is 26 in this numbering, so 27 is just past the end.
    EXPECT_FALSE(dos_current_directory(27, directory));
    EXPECT_FALSE(dos_current_directory(-1, directory));
}

TEST_F(dos_paths_test, current_directory_never_exceeds_63_characters) {
    // Seven levels of eight letters take 7 * 8 + 6 = 62 characters; an eighth, 71.
    fs::path deep = base / "c";
    for (int level = 0; level < 8; ++level) deep /= "ABCDEFGH";
    // All eight levels exist on the host, so only the length can be the reason for refusing the
    // last one.
    fs::create_directories(deep);
    // Each change is relative and goes one level deeper, the last one reaching 62 characters.
    for (int level = 0; level < 7; ++level) ASSERT_TRUE(dos_change_directory("ABCDEFGH"));
    char directory[dos_directory_room];
    ASSERT_TRUE(dos_current_directory(0, directory));
    EXPECT_EQ(std::string(directory).size(), 62u);

    EXPECT_FALSE(dos_change_directory("ABCDEFGH"));
    EXPECT_EQ(dos_last_error(), 3);
    ASSERT_TRUE(dos_current_directory(0, directory));
    EXPECT_EQ(std::string(directory).size(), 62u);
}

TEST_F(dos_paths_test, overlong_paths_are_refused) {
    // Nine levels exist on the host, but "C:" and nine of "\\ABCDEFGH" are 83 characters.
    fs::path deep = base / "c";
    std::string path = "C:";
    for (int level = 0; level < 9; ++level) {
        deep /= "ABCDEFGH";
        path += "\\ABCDEFGH";
    }
    fs::create_directories(deep);
    char host[PATH_MAX];
    EXPECT_EQ(dos_resolve_path(path.c_str(), dos_lookup::existing, host, sizeof host), 3);
    // Long input that .. brings back within bounds is fine.
    std::string wandering = "C:";
    // Each step adds seven characters, so the input runs to over 3500. The length limit therefore
    // has to apply to the path after .. is worked out, not to the raw text.
    for (int step = 0; step < 500; ++step) wandering += "\\ART\\..";
    wandering += "\\README.TXT";
    EXPECT_EQ(dos_resolve_path(wandering.c_str(), dos_lookup::existing, host, sizeof host), 0);
}

}  // namespace
