// The native picture writer: golden bytes of a tiny file, the layout written
// for each display and save mode, the file put in place only when complete,
// and the default extension.
#include "files/picture_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/palette.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "files/run_length.h"
#include "platform/dos/dos_fault_injection.h"
#include "tests/files/picture_fixture.h"

namespace {

// Saves small rectangles and takes the resulting files apart, down to single bits. The tests share
// one layout: 56 bytes of chunk headers and fields plus three bytes per palette colour, then the
// stored rows, each a two-byte length followed by that many coded bytes. A row is found only by
// stepping over the ones before it, so the row loops advance an offset and decode with unpack_row.
// The failure tests look at the return value, the two message strings and the directory's
// contents. The extension test needs no machine and stands outside the fixture.
class PictureWriter : public picture_machine {};

void put(std::vector<uint8_t>& f, const char* id) {
    // Takes exactly four characters and leaves out the terminator, so the identifier must have at
    // least four.
    f.insert(f.end(), id, id + 4);
}
void put32(std::vector<uint8_t>& f, uint32_t v) {
    // Low byte first, whatever the host's byte order: 122 is stored as 7A 00 00 00.
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& f, uint16_t v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
}

TEST_F(PictureWriter, OnePixelOnASixteenColourPlanarDisplay) {
    start("planar4");
    for (int j = 0; j < 16; ++j)
        palette[j] = rgb_entry{int16_t(j * 16), int16_t(255 - j), int16_t(j)};
    drv_clear(0);
    set_pixel(21, 7, 5);  // planes 0 and 2 set
    write_string(351, "C:\\");
    ASSERT_EQ(save_picture_file(rect{21, 7, 21, 7}, "C:\\ONE.DPI", save_display_layout), 0);

    std::vector<uint8_t> want;
    put(want, "FORM");
    // This length counts the whole file, including the eight bytes of FORM and the length itself:
    // 56 fixed bytes, 16 colours of three bytes and 18 bytes of rows make 122.
    put32(want, 56 + 48 + 18);
    put(want, "ZKBM");
    put(want, "BMHD");
    // The chunk's fields add up to 20 bytes: four 16-bit values, four single bytes, a 16-bit zero,
    // two single bytes and the page size.
    put32(want, 20);
    put16(want, 1);
    put16(want, 1);
    put16(want, 21);
    put16(want, 7);
    // These land at offsets 28 to 31, where the layout test below reads the plane count first and
    // the packed flag last.
    want.insert(want.end(), {4, 0, 2, 0});
    put16(want, 0);
    want.insert(want.end(), {1, 1});
    put16(want, 640);
    put16(want, 480);
    put(want, "CMAP");
    put32(want, 48);
    for (int j = 0; j < 16; ++j)
        want.insert(want.end(), {uint8_t(j * 16), uint8_t(255 - j), uint8_t(j)});
    put(want, "BODY");
    // Two set rows of five bytes and two clear rows of four, with their length words counted, make
    // 18.
    put32(want, 18);
    // Plane rows of two bytes: 1 0 is a literal of two, 0 0 a run of two.
    const std::vector<uint8_t> set = {3, 0, 0xFE, 1, 0}, clear = {2, 0, 2, 0};
    // One stored row per plane, plane 0 first. Colour 5 is binary 101, so planes 0 and 2 carry the
    // set bit and planes 1 and 3 are clear.
    for (const auto* row : {&set, &clear, &set, &clear})
        want.insert(want.end(), row->begin(), row->end());

    EXPECT_EQ(file_bytes(dir, "ONE.DPI"), want);
    // A save also leaves the palette it wrote in saved_palette.
    for (int j = 0; j < 16; ++j) EXPECT_EQ(saved_palette[j].red, j * 16);
}

// Each stored row decodes to rowbytes; the lengths add up to the file's size.
TEST_F(PictureWriter, LayoutOfEveryDisplayAndSaveMode) {
    struct layout_case {
        const char* layout;
        int16_t mode;
        int width;
        int planes, packed, rowbytes, rows_per_line, colours;
    };
    // Row sizes are rounded up to an even number of bytes. For 37 pixels, bytes take 38, nibbles
    // need 19 and take 20, and a plane needs 5 and takes 6. Byte pixels from a sixteen-colour
    // display are marked as 8 planes but still come with 16 palette entries.
    const layout_case cases[] = {
        {"packed8", save_display_layout, 37, 8, 1, 38, 1, 256},
        {"packed4", save_display_layout, 37, 4, 1, 20, 1, 16},
        {"planar4", save_display_layout, 37, 4, 0, 6, 4, 16},
        {"planar1", save_display_layout, 37, 1, 0, 6, 1, 2},
        {"planar8", save_display_layout, 16, 8, 0, 2, 8, 256},
        {"packed4", save_byte_pixels, 37, 8, 1, 38, 1, 16},
        {"planar4", save_byte_pixels, 37, 8, 1, 38, 1, 16},
        {"packed8", save_byte_pixels, 36, 8, 1, 36, 1, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " mode " + std::to_string(c.mode));
        start(c.layout);
        paint_pattern();
        const int h = 5;
        // Rectangle corners are inclusive, hence the minus one: 37 columns from x = 3 end at 39,
        // and 5 lines from y = 2 end at 6.
        ASSERT_EQ(save_picture_file(rect{3, 2, int16_t(3 + c.width - 1), int16_t(2 + h - 1)},
                                    "C:\\L.DPI", c.mode),
                  0);
        auto f = file_bytes(dir, "L.DPI");
        const size_t n = static_cast<size_t>(c.colours);
        // Stops the test on a short file, since the fixed offsets below are read without a bounds
        // check.
        ASSERT_GE(f.size(), 56 + 3 * n);
        EXPECT_EQ(le32(f, 4), f.size());
        EXPECT_EQ(f[28], c.planes);
        EXPECT_EQ(f[30], 2);
        EXPECT_EQ(f[31], c.packed);
        EXPECT_EQ(le32(f, 44), 3 * n);
        EXPECT_EQ(std::string(f.begin() + 48 + 3 * n, f.begin() + 52 + 3 * n), "BODY");
        EXPECT_EQ(le32(f, 52 + 3 * n), f.size() - 56 - 3 * n);
        size_t at = 56 + 3 * n;
        int rows = 0;
        // Walks the rows by their own lengths. Landing exactly on the file's end afterwards shows
        // that no length was off and no stray bytes follow the last row.
        while (at + 2 <= f.size()) {
            int16_t c_len = static_cast<int16_t>(le16(f, at));
            uint8_t out[2048];
            // Starts as true so that the check below passes only if unpack_row itself clears it.
            bool overran = true;
            int16_t got = unpack_row(out, f.data() + at + 2, c_len, sizeof out, overran);
            EXPECT_FALSE(overran);
            EXPECT_EQ(got, c.rowbytes);
            at += 2 + static_cast<size_t>(c_len);
            ++rows;
        }
        EXPECT_EQ(at, f.size());
        // Planar layouts store one row per plane: 5 lines on four planes give 20 rows.
        EXPECT_EQ(rows, h * c.rows_per_line);
    }
}

TEST_F(PictureWriter, ByteRowsAreThePictureTopRowFirst) {
    start("packed8");
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{10, 20, 14, 22}, "C:\\B.DPI", save_byte_pixels), 0);
    auto f = file_bytes(dir, "B.DPI");
    size_t at = 56 + 768;
    // The page's y grows upward, so the top line of the rectangle is y = 22 and comes first in the
    // file.
    for (int y = 22; y >= 20; --y) {
        uint8_t out[2048];
        bool overran = false;
        int16_t c = static_cast<int16_t>(le16(f, at));
        ASSERT_EQ(unpack_row(out, f.data() + at + 2, c, sizeof out, overran), 6);
        // Six bytes for an odd width: the sixth is the pixel right of the rectangle.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], pattern(10 + k, y)) << y << " " << k;
        at += 2 + static_cast<size_t>(c);
    }
}

TEST_F(PictureWriter, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    start("packed8");
    // The named file of a file system without unnamed ones is removed too.
    dos_use_unnamed_files(false);
    dir.write("KEEP.DPI", "the user's good picture");
    // 4000 pixels do not fit one stored row: the write fails after the file was opened.
    EXPECT_EQ(save_picture_file(rect{0, 0, 3999, 0}, "C:\\KEEP.DPI", save_display_layout), -1);
    EXPECT_EQ(message(), "Cannot write the file:");
    EXPECT_EQ(message_name(), "C:\\KEEP.DPI");
    EXPECT_EQ(dir.read("KEEP.DPI"), "the user's good picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              2);  // and the menu file

    // A folder that does not exist gives the write message, not the separate text for a file that
    // cannot be opened.
    EXPECT_EQ(save_picture_file(rect{0, 0, 3, 3}, "C:\\NODIR\\X.DPI", save_display_layout), -1);
    EXPECT_EQ(message(), "Cannot write the file:");

    // The name that failed above now saves normally and replaces the old contents: 56 + 768 + 16 =
    // 840 bytes.
    EXPECT_EQ(save_picture_file(rect{0, 0, 3, 3}, "C:\\KEEP.DPI", save_display_layout), 0);
    // Four cleared rows of four bytes: each a length and the run 4, 0.
    EXPECT_EQ(file_bytes(dir, "KEEP.DPI").size(), 56 + 768 + 4 * 4u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(PictureWriter, AUsersFileWithATemporaryLookingNameIsNeverTouched) {
    start("packed8");
    // Every name a save might think of as its own, in either case; with
    // unnamed files too, which take such a name just before their place.
    dir.write("ZPSAVE.$$$", "mine");
    dir.write("zpsav000.$$$", "mine too");
    dir.write("ZPSAV001.$$$", "and this");
    for (bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed file" : "named file");
        dos_use_unnamed_files(unnamed);
        // Removes the result of the first pass, so both passes create a new file instead of
        // replacing one. On the first pass there is nothing to remove, which is no error.
        std::filesystem::remove(dir.file("NEW.DPI"));
        EXPECT_EQ(save_picture_file(rect{0, 0, 3, 3}, "C:\\NEW.DPI", save_display_layout), 0);
        EXPECT_EQ(dir.read("ZPSAVE.$$$"), "mine");
        EXPECT_EQ(dir.read("zpsav000.$$$"), "mine too");
        EXPECT_EQ(dir.read("ZPSAV001.$$$"), "and this");
        EXPECT_EQ(file_bytes(dir, "NEW.DPI").size(), 56 + 768 + 4 * 4u);
        // The menu file, the three user files and NEW.DPI make five; a leftover temporary file
        // would make it six.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5);
    }
}

struct unwritable_target {
    const char* label;
    const char* name;  // the DOS name saved to
    // Prepares the directory before the save. A plain function pointer is enough because the
    // lambdas in the table capture nothing.
    void (*make)(const temporary_directory& dir);
};

const unwritable_target unwritable_targets[] = {
    {"ReadOnlyFile", "C:\\KEEP.DPI",
     [](const temporary_directory& d) {
         d.write("KEEP.DPI", "old");
         std::filesystem::permissions(d.file("KEEP.DPI"), std::filesystem::perms::owner_read);
     }},
    {"DirectoryOfThatName", "C:\\KEEP.DPI",
     [](const temporary_directory& d) { std::filesystem::create_directory(d.file("KEEP.DPI")); }},
    {"NameTheHostRefuses", "C:\\K<P.DPI", [](const temporary_directory&) {}},
};

TEST_F(PictureWriter, ATargetThatCannotBeWrittenIsReportedAsNotOpened) {
    start("packed8");
    for (const unwritable_target& t : unwritable_targets) {
        SCOPED_TRACE(t.label);
        // Each case gets its own directory, and dos_reset moves the drive there, so whatever one
        // case leaves cannot be counted in the next.
        temporary_directory target;
        target.write("PAINT_MN.DAT", picture_menu_text());
        dos_reset(target.path().c_str());
        t.make(target);
        // Blanked for each case, otherwise the text left by the previous failure would satisfy the
        // checks below.
        write_string(327, "");
        write_string(328, "");
        EXPECT_EQ(save_picture_file(rect{0, 0, 3, 3}, t.name, save_display_layout), -1);
        EXPECT_EQ(message(), "Cannot write the file:");
        EXPECT_EQ(message_name(), t.name);
        // True only for the read-only case: the second case made a directory of that name and the
        // third made nothing.
        if (std::filesystem::is_regular_file(target.file("KEEP.DPI"))) {
            EXPECT_EQ(target.read("KEEP.DPI"), "old");
            std::filesystem::permissions(target.file("KEEP.DPI"),
                                         std::filesystem::perms::owner_all);
        }
        // Nothing besides the menu file and what the case made.
        int entries = 0;
        // Each comparison adds 1 for an entry with any other name, so the sum is the number of
        // leftovers.
        for (const auto& e : std::filesystem::directory_iterator(target.path()))
            entries += e.path().filename() != "PAINT_MN.DAT" && e.path().filename() != "KEEP.DPI";
        EXPECT_EQ(entries, 0);
    }
}

TEST_F(PictureWriter, WritesIntoMemoryAsIntoAFile) {
    start("planar4");
    paint_pattern();
    ASSERT_EQ(save_picture_file(rect{0, 0, 40, 9}, "C:\\M.DPI", save_display_layout), 0);
    std::vector<uint8_t> memory(65536);
    memory_sink sink(memory.data(), memory.size());
    ASSERT_TRUE(write_picture(sink, rect{0, 0, 40, 9}, save_display_layout));
    // Cut to the bytes actually written, because comparing vectors compares their sizes as well.
    memory.resize(sink.size());
    EXPECT_EQ(memory, file_bytes(dir, "M.DPI"));

    // The headers and a sixteen-colour palette alone take 56 + 48 = 104 bytes, so 100 cannot hold
    // even the part before the rows.
    uint8_t tiny[100];
    memory_sink full(tiny, sizeof tiny);
    EXPECT_FALSE(write_picture(full, rect{0, 0, 40, 9}, save_display_layout));
}

// The widest packed row in its costliest form still fits the coding buffer:
// the palette kept beside it stays whole and the file loads back.
TEST_F(PictureWriter, TheWidestRowCodesAndLoadsBack) {
    // Repeats the steps of start by hand, because the machine here also needs a page size and
    // start passes only the layout.
    dir.write("PAINT_MN.DAT", picture_menu_text());
    dos_reset(dir.path().c_str());
    install_test_machine({"--layout=packed8", "--page=2048x480"});
    ASSERT_TRUE(init_display());
    ASSERT_TRUE(load_menu_file());
    scroll_margin = 32767;
    write_string(327, "");
    ASSERT_EQ(picture_width, 2048);
    // Entries differ from one another, so a coded row that ran over into the saved palette would
    // show up in the check after the save.
    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{int16_t(j), 7, int16_t(255 - j)};
    upload_palette();
    // The pixels run 1 2 2 1 2 2, a single value followed by a pair, so that neither long runs nor
    // long literals can form.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2048; ++x) set_pixel(x, y, x % 3 == 0 ? 1 : 2);
    ASSERT_EQ(save_picture_file(rect{0, 0, 2047, 3}, "C:\\WIDE.DPI", save_display_layout), 0);
    for (int j = 0; j < 256; ++j) ASSERT_EQ(saved_palette[j].blue, 255 - j) << j;
    auto f = file_bytes(dir, "WIDE.DPI");
    // Each group of three pixels costs four bytes, a literal of one and a run of two. The 2048
    // pixels hold 682 groups and two pixels over, which form a literal of three bytes: 2728 + 3 =
    // 2731, more than the 2048 bytes of the plain row.
    EXPECT_EQ(le16(f, 56 + 768), 4 * (2048 / 3) + 3);

    drv_clear(0);
    rect area{0, 0, 0, 0};
    ASSERT_EQ(load_picture_file(area, "C:\\WIDE.DPI", load_interactive), 0);
    EXPECT_EQ(message(), "");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2048; ++x) ASSERT_EQ(pixel(x, y), x % 3 == 0 ? 1 : 2) << x << "," << y;
}

TEST(DefaultExtension, AddsOnlyWithoutADot) {
    struct extension_case {
        const char* name;
        const char* result;
    };
    // Only a dot after the last backslash counts. A trailing dot, as in CAT., is enough to keep
    // the name as it is, and an empty name becomes just the extension.
    const extension_case cases[] = {
        {"PIC", "PIC.DPI"},
        {"A.B\\PIC", "A.B\\PIC.DPI"},  // the folder's dot is not the file's
        {"C:\\MY.DIR\\A.B\\PIC.X", "C:\\MY.DIR\\A.B\\PIC.X"},
        {"D:PIC", "D:PIC.DPI"},
        {"C:\\ART\\CAT.", "C:\\ART\\CAT."},
        {"", ".DPI"},
    };
    for (const auto& c : cases) {
        char name[80] = {};
        std::strcpy(name, c.name);
        add_default_extension(name, "DPI");
        EXPECT_STREQ(name, c.result);
    }
    char small[8] = "ABCD";  // ABCD.DPI and its terminator need 9
    // With the buffer size given, a name that would not fit is left unchanged rather than cut
    // short.
    add_default_extension(small, "DPI", sizeof small);
    EXPECT_STREQ(small, "ABCD");
}

// Pixel i of a plane row is bit i mod 8 of byte i div 8; packed words hold
// their pixels from the low bits up, the left pixel of a 4-bit byte low.
TEST_F(PictureWriter, PixelsSitInTheirBitsAndNibbles) {
    struct order_case {
        const char* layout;
        int rows_per_line, rowbytes;
    };
    // The values stop at 10, so they fit four bits and the three layouts can share them without a
    // mask.
    const int values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const auto& c :
         {order_case{"planar4", 4, 2}, order_case{"packed4", 1, 6}, order_case{"packed8", 1, 10}}) {
        SCOPED_TRACE(c.layout);
        start(c.layout);
        drv_clear(0);
        // The rectangle starts at column 4, away from a byte boundary of the plane. Stored pixel 0
        // must still be column 4, so a planar row has to be shifted into place.
        for (int x = 0; x < 10; ++x) set_pixel(4 + x, 3, values[x]);
        ASSERT_EQ(save_picture_file(rect{4, 3, 13, 3}, "C:\\O.DPI", save_display_layout), 0);
        auto f = file_bytes(dir, "O.DPI");
        // The palette's size follows the display: the rows start at 104 with 16 colours and at 824
        // with 256.
        size_t at = 56 + 3 * static_cast<size_t>(colour_count);
        for (int p = 0; p < c.rows_per_line; ++p) {
            uint8_t out[2048] = {};
            bool overran = false;
            const int16_t length = static_cast<int16_t>(le16(f, at));
            ASSERT_EQ(unpack_row(out, f.data() + at + 2, length, sizeof out, overran), c.rowbytes);
            for (int i = 0; i < 10; ++i) {
                int got = out[i], want = values[i];
                if (c.rows_per_line == 4) {
                    // Pixel 9 is bit 1 of byte 1. Its value 10 is binary 1010, so it reads 0, 1,
                    // 0, 1 on planes 0 to 3.
                    got = (out[i / 8] >> (i % 8)) & 1;
                    want = (values[i] >> p) & 1;
                } else if (c.rowbytes == 6) {
                    // Pixels 2 and 3 hold 3 and 4 and share byte 1 as 0x43; the odd pixel is
                    // shifted down by four.
                    got = (out[i / 2] >> (4 * (i % 2))) & 15;
                }
                EXPECT_EQ(got, want) << "plane " << p << " pixel " << i;
            }
            at += 2 + static_cast<size_t>(length);
        }
    }
}

}  // namespace
