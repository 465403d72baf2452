// The file commands: names built from the directory and file-name strings,
// what each command reads or writes, and names too long for the buffer.
#include "files/file_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/input.h"
#include "core/palette.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "menu/file_dialog.h"
#include "menu/item_actions.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_pointer.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "tests/files/picture_fixture.h"
#include "tools/brush_state.h"
#include "tools/region_tools.h"
#include "tools/tool_state.h"

namespace {

// Drives the file commands by number, the way the menus do: a test puts a name into a string slot,
// runs the code, then looks at the directory, the picture, the palette or the message slot. The
// strings, the palette, the tool state and the picture are globals shared by the commands, so a
// test must set what it depends on and clear string 327 before it expects a new message or none.
// Drive C: is the fixture's temporary directory, which already holds the menu file; counts of
// directory entries include it. The last tests cover waiting for the pointer, the export formats
// and unknown codes.
class FileCommands : public picture_machine {
protected:
    void SetUp() override {
        start("packed8", "S 353 Clear the whole picture?\nS 863 " + dots(16) + "\nS 792 " +
                             dots(16) + "\nS 604 " + dots(20) + "\nS 832 " + dots(16) + "\nS 793 " +
                             dots(12) + "\nS 795 " + dots(12) + "\nS 407 Not an 8.3 name:\n");
        // The directory strings name the root of C:, so a bare name in a file slot lands directly
        // in the temporary directory.
        write_string(351, "C:\\");
        write_string(381, "C:\\");
    }
};

TEST_F(FileCommands, ASavedPictureLoadsBackAndTheNextSaveUsesItsName) {
    paint_pattern();
    write_string(604, "CAT");
    run_file_command(3001);
    auto f = file_bytes(dir, "CAT.DPI");
    ASSERT_GT(f.size(), 56u);
    // The width and height of the saved picture are 16-bit words at offsets 20 and 22 of the file.
    EXPECT_EQ(le16(f, 20), 640);
    EXPECT_EQ(le16(f, 22), 480);

    // The picture is blanked so that the pattern can only come back from the file. The load reads
    // slot 603, while 604 holds the save name and gets replaced by the loaded one.
    drv_clear(0);
    write_string(603, "CAT.DPI");
    write_string(604, "OTHER");
    run_file_command(3000);
    EXPECT_EQ(message(), "");
    EXPECT_STREQ(lookup_string(604), "CAT.DPI");
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(pixel(x, y), pattern(x, y));
}

TEST_F(FileCommands, TheVisibleWindowIsTheScreenAtTheView) {
    paint_pattern();
    write_string(604, "WIN.DPI");
    // The view's origin differs from zero on both axes and between them, so swapped or missing
    // offsets show up at bytes 24 and 26 of the file.
    view_x = 16;
    view_y = 8;
    run_file_command(3002);
    auto f = file_bytes(dir, "WIN.DPI");
    EXPECT_EQ(le16(f, 20), screen_width);
    EXPECT_EQ(le16(f, 24), 16);
    EXPECT_EQ(le16(f, 26), 8);
}

TEST_F(FileCommands, APaletteFileChangesOnlyThePalette) {
    // Each entry gets its own red and green, so a shifted table is noticed: entry 200 is (200, 55,
    // 7).
    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{int16_t(j), int16_t(255 - j), 7};
    paint_pattern();
    write_string(836, "COLOURS");
    run_file_command(3040);
    auto f = file_bytes(dir, "COLOURS.DPI");
    // A palette file is an ordinary picture file of 2 x 2 pixels; what matters is the palette it
    // carries.
    EXPECT_EQ(le16(f, 20), 2);
    EXPECT_EQ(le16(f, 22), 2);

    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{};
    // An even colour that loading the 2 x 2 pixels would disturb if the command painted them. The
    // palette is blanked too, so that the values checked must come from the file, both in the
    // program's table and in the display's.
    drv_clear(9);
    write_string(840, "COLOURS.DPI");
    run_file_command(3041);
    EXPECT_EQ(palette[200].red, 200);
    EXPECT_EQ(chart_display().palette[200].green, 55);
    for (int x = 0; x < 40; ++x) ASSERT_EQ(pixel(x, 1), 9);

    // 3041 takes the name as it stands: no extension is added.
    palette[200].red = 1;
    // COLOURS.DPI exists but COLOURS does not, so nothing is loaded and the changed red stays 1.
    write_string(840, "COLOURS");
    run_file_command(3041);
    EXPECT_EQ(palette[200].red, 1);
}

TEST_F(FileCommands, DeleteAddsTheExtensionAndMakesTheListingStale) {
    // Both names exist, so deleting the wrong one would be noticed as well as deleting none.
    dir.write("OLD.DPI", "x");
    dir.write("OLD", "y");
    write_string(604, "OLD");
    // Marked as up to date, so that the reset to 0 by the command can be seen.
    listing_current = 1;
    run_file_command(3006);
    EXPECT_EQ(dir.read("OLD"), "y");
    EXPECT_FALSE(std::filesystem::exists(dir.file("OLD.DPI")));
    EXPECT_EQ(listing_current, 0);
    run_file_command(3006);  // already gone: silent
    EXPECT_EQ(message(), "");
}

TEST_F(FileCommands, StampAndClipFiles) {
    paint_pattern();
    // Corners are inclusive: 0 to 4 and 0 to 2 make a stamp of 5 x 3, the size expected below.
    ASSERT_EQ(save_picture_file(rect{0, 0, 4, 2}, "C:\\ST.DPI", save_byte_pixels), 0);
    write_string(607, "ST");
    colour_map[0] = 5;
    stamp_scaled = 1;
    // Choosing a stamp completes the name in slot 607, records the full path, reads the size from
    // the file and drops the scaling of the previous stamp.
    run_file_command(3028);
    EXPECT_STREQ(lookup_string(607), "ST.DPI");
    EXPECT_STREQ(stamp_file, "C:\\ST.DPI");
    EXPECT_EQ(stamp_width, 5);
    EXPECT_EQ(stamp_height, 3);
    EXPECT_NE(colour_map[0], -1);  // rebuilt
    EXPECT_EQ(stamp_scaled, 0);
    EXPECT_EQ(previous_tool, 2010);

    // A clip file of another name is only remembered.
    write_string(607, "CLIP");
    // 77 is a marker that fits no file here: it survives while the clip name differs from the
    // stamp's, and turns back into 5 once the command reads the stamp file again.
    stamp_width = 77;
    run_file_command(3005);
    EXPECT_STREQ(clip_file, "C:\\CLIP.DPI");
    EXPECT_EQ(stamp_width, 77);
    // The stamp's own name reads the stamp's size again.
    write_string(607, "ST.DPI");
    run_file_command(3005);
    EXPECT_STREQ(clip_file, "C:\\ST.DPI");
    EXPECT_EQ(stamp_width, 5);

    // A stamp that cannot be opened leaves a 1 x 1 size, and says so.
    write_string(607, "NONE");
    run_file_command(3028);
    EXPECT_EQ(stamp_width, 1);
    EXPECT_EQ(stamp_height, 1);
    EXPECT_EQ(message(), "Cannot open the file:");
    EXPECT_EQ(message_name(), "C:\\NONE.DPI");
}

TEST_F(FileCommands, AFileToReadThatIsNotThereIsNamed) {
    struct missing_case {
        int16_t code;
        int16_t name_id;
        const char* name;
        const char* shown;
        bool same_as_stamp;  // 3005 reads the file only when it is the stamp
    };
    // The shown name carries the directory and, where the command adds one, the extension: GONE is
    // reported as C:\GONE.DPI. The palette load gets its extension typed in, since it adds none.
    const missing_case cases[] = {
        {3041, 840, "NOPE.DPI", "C:\\NOPE.DPI", false},
        {3028, 607, "GONE", "C:\\GONE.DPI", false},
        {3005, 607, "GONE", "C:\\GONE.DPI", true},
    };
    for (const missing_case& c : cases) {
        SCOPED_TRACE(c.code);
        write_string(327, "");
        write_string(328, "");
        // Making the stamp name equal to the full path forces 3005 to open the file. In the other
        // rows an unrelated stamp name keeps the two paths apart.
        std::strcpy(stamp_file, c.same_as_stamp ? c.shown : "C:\\OTHER.DPI");
        write_string(c.name_id, c.name);
        run_file_command(c.code);
        EXPECT_EQ(message(), "Cannot open the file:");
        EXPECT_EQ(message_name(), c.shown);
    }
    // A clip file of a new name is only a name to cut into: nothing to say.
    write_string(327, "");
    std::strcpy(stamp_file, "C:\\OTHER.DPI");
    write_string(607, "NEWCLIP");
    run_file_command(3005);
    EXPECT_EQ(message(), "");
}

TEST_F(FileCommands, NamesTooLongForTheBufferAreRefused) {
    // The length is 3 + 59 + 1. The backslash inside the typed names keeps each part within eight
    // letters, so the length check is tested and not the 8.3 check.
    const std::string directory = "C:\\" + std::string(59, 'A') + "\\";  // 63 characters
    write_string(351, directory);
    write_string(604, "ABC\\EFGHIJKL");  // 75, and ".DPI" makes 79: fits
    char name[file_name_bytes];
    // The directory does not exist, yet this succeeds: the function builds a name and leaves
    // finding the file to its caller.
    EXPECT_TRUE(build_file_name(name, 351, 604, "DPI", 404));
    EXPECT_EQ(std::string(name), directory + "ABC\\EFGHIJKL.DPI");

    write_string(604, "ABCD\\EFGHIJKL");  // one more: 80 and the terminator
    EXPECT_FALSE(build_file_name(name, 351, 604, "DPI", 404));
    // The refusal shows the typed name, not the path, which had no room to be built.
    EXPECT_EQ(message(), "Cannot write the file:");
    EXPECT_EQ(message_name(), "ABCD\\EFGHIJKL");

    // The save is refused as a whole; loading says it cannot open the name.
    write_string(327, "");
    run_file_command(3001);
    EXPECT_EQ(message(), "Cannot write the file:");
    write_string(603, "ABCD\\EFGHIJKL");
    run_file_command(3000);
    EXPECT_EQ(message(), "Cannot open the file:");
    // One entry is the menu file, so the refused save created nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A save needs a name: an empty name field, or one of only an extension,
// would write a hidden file that no file menu lists.
TEST_F(FileCommands, ASaveWithoutANameIsRefused) {
    paint_pattern();
    struct save {
        int16_t code;
        const char* told;
    };
    // The expected text differs by exporter: the two EPS commands report every failure here as a
    // failed close, the others as a failed write.
    const save saves[] = {
        {3001, "Cannot write the file:"},
        {3002, "Cannot write the file:"},
        {3040, "Cannot write the file:"},
        {3022, "Cannot write the file:"},
        {3023, "Cannot write the file:"},
        {3026, "Cannot write the file:"},
        {command_png_region, "Cannot write the file:"},
        {command_png_picture, "Cannot write the file:"},
        {3029, "Cannot close the file:"},
        {3049, "Cannot close the file:"},
    };
    // An empty name, an extension alone and a lone dot: each leaves nothing in front of the dot.
    for (const char* typed : {"", ".TGA", "."}) {
        for (const save& s : saves) {
            SCOPED_TRACE(testing::Message() << s.code << " \"" << typed << "\"");
            // All the name slots of the listed commands get the same text, so the table need not
            // say which slot each one reads.
            for (int id : {604, 792, 832, 836, 863}) write_string(static_cast<int16_t>(id), typed);
            write_string(327, "");
            run_file_command(s.code);
            EXPECT_EQ(message(), s.told);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        }
    }
}

// The extension goes on the file's own name: a folder with a dot in its
// name leaves TINY without one, and every command then misses its file.
TEST_F(FileCommands, TheExtensionIsAddedToANameWithoutADotInAFolderWithOne) {
    // A search for a dot over the whole path would find the one in MY.DIR and add no extension to
    // TINY.
    std::filesystem::create_directories(dir.file("MY.DIR"));
    for (const char* kind : {"DFT", "SLD", "RND"}) {
        const std::string source = std::string(ZP_SOURCE_DIR) + "/data/" +
                                   (kind[0] == 'D' ? "DEFAULT." : "SAMPLE.") + kind;
        std::filesystem::copy_file(source, dir.file(std::string("MY.DIR/TINY.") + kind));
    }
    paint_pattern();
    // The commands below take their directory from different strings, so all three must point at
    // the folder.
    for (int id : {351, 371, 381}) write_string(static_cast<int16_t>(id), "C:\\MY.DIR\\");
    file_region = rect{0, 0, 9, 9};
    struct written {
        int16_t code;
        int16_t name_id;
        const char* file;
    };
    // These run first because the later reads depend on them: TINY.DPI, TINY.TGA and PAL.DPI are
    // made here, while the font, slide and rendering files were copied in above.
    const written writes[] = {
        {3001, 604, "TINY.DPI"},
        {3022, 792, "TINY.TGA"},
        {3029, 832, "TINY.EPS"},
        {3040, 836, "PAL.DPI"},
    };
    for (const written& w : writes) {
        SCOPED_TRACE(w.code);
        // The name is typed without its extension, so the file expected in the folder exists only
        // if the command added it.
        write_string(w.name_id, std::string(w.file).substr(0, std::string(w.file).find('.')));
        run_file_command(w.code);
        EXPECT_EQ(message(), "");
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("MY.DIR/") + w.file)));
    }
    struct read {
        int16_t code;
        int16_t name_id;
        bool draws;  // the picture changes
    };
    const read reads[] = {
        {3000, 603, true}, {3027, 792, true},  {3024, 793, true},
        {3025, 795, true}, {3004, 606, false}, {3041, 840, false},
    };
    for (const read& r : reads) {
        SCOPED_TRACE(r.code);
        drv_clear(0);
        // The palette load takes names as typed and gets the full one; the others must complete
        // TINY themselves.
        write_string(r.name_id, r.code == 3041 ? "PAL.DPI" : "TINY");
        run_file_command(r.code);
        EXPECT_EQ(message(), "");
        if (!r.draws) continue;
        // Sampling every third pixel is enough even for the smallest picture: the 10 x 10 Targa
        // file covers 16 sample points, and its greys start at 16, never 0.
        int painted = 0;
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 640; x += 3) painted += pixel(x, y) != 0;
        EXPECT_GT(painted, 0);
    }
}

// DOS would cut LONGNAME1234 to LONGNAME and write over LONGNAME.TGA: a name
// that does not fit 8.3 is refused before any file is touched.
TEST_F(FileCommands, NamesThatDoNotFitEightThreeAreRefused) {
    paint_pattern();
    file_region = rect{0, 0, 9, 9};
    // These are the names that cutting would hit: LONGNAME1234 with an extension added becomes
    // LONGNAME.TGA and so on, ABCDEFGHI.DP becomes ABCDEFGH.DP, AB.CDEF becomes AB.CDE and A.B.C
    // becomes A.B.
    for (const char* name : {"LONGNAME.TGA", "LONGNAME.DPI", "LONGNAME.EPS", "LONGNAME.PNG",
                             "ABCDEFGH.TGA", "AB.CDE", "A.B", "ABCDEFGH.DP"})
        dir.write(name, "kept");
    struct command {
        int16_t code;
        int16_t name_id;
    };
    // Loads, saves, imports, exports and the delete all belong here, each with the slot it reads;
    // a command that skips the check would touch a kept file or give another message.
    const command commands[] = {
        {3000, 603},
        {3001, 604},
        {3002, 604},
        {3006, 604},
        {3022, 792},
        {3023, 792},
        {3026, 792},
        {3027, 792},
        {3024, 793},
        {3025, 795},
        {3029, 832},
        {3049, 863},
        {3040, 836},
        {3041, 840},
        {3004, 606},
        {3028, 607},
        {3005, 607},
        {command_png_picture, 604},
        {command_png_region, 792},
    };
    // Base names longer than eight letters, with and without an extension, an extension of four
    // letters, and a name with two dots.
    for (const char* typed :
         {"LONGNAME1234", "ABCDEFGHIJKL", "ABCDEFGHI.DP", "AB.CDEF", "A.B.C", "ABCDEFGHI"}) {
        for (const command& c : commands) {
            SCOPED_TRACE(testing::Message() << c.code << " " << typed);
            write_string(c.name_id, typed);
            write_string(327, "");
            run_file_command(c.code);
            EXPECT_EQ(message(), "Not an 8.3 name:");
            EXPECT_EQ(message_name(), typed);
        }
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        if (e.path().filename() != "PAINT_MN.DAT") {
            EXPECT_EQ(dir.read(e.path().filename().string()), "kept");
        }
    }
    // The eight kept files and the menu file: no refused command created or deleted anything.
    EXPECT_EQ(files, 9);

    // Names that fit, with or without their extension, are used.
    for (const char* typed : {"ABCDEFGH.TGA", "ABCDEFGH", "A.B", "AB.CDE"}) {
        SCOPED_TRACE(typed);
        write_string(792, typed);
        write_string(327, "");
        run_file_command(3022);
        EXPECT_EQ(message(), "");
    }
    // A name that fits does replace an existing file. A.B is written under that very name, so an
    // extension that was typed is kept and TGA is not added.
    EXPECT_NE(dir.read("ABCDEFGH.TGA"), "kept");
    EXPECT_NE(dir.read("A.B"), "kept");
}

TEST_F(FileCommands, ClearingAsksFirst) {
    paint_pattern();
    // The clear fills with this colour, so 4 is what an accepted question leaves behind.
    colour_2 = 4;
    // The answer is set before the command runs, because the question is asked and answered within
    // the call.
    dialog_answer = 1;  // the declining button
    run_file_command(3015);
    EXPECT_EQ(pixel(5, 5), pattern(5, 5));
    dialog_answer = 0;
    run_file_command(3015);
    EXPECT_EQ(pixel(5, 5), 4);
    // The text comes from menu string 353 and is copied into the message slot.
    EXPECT_STREQ(lookup_string(327), "Clear the whole picture?");
}

// Waiting for the pointer: after a few polls one thing changes. Should the
// wait miss it, everything changes at once much later, so that the test
// ends and says so.
class pointer_nudger : public presenter {
public:
    enum change { button, key, move_across, move_up };
    explicit pointer_nudger(change c) : change_(c) {}
    void pointer_polled() override {
        // The count advances on each poll of the pointer, so the test can tell how long the
        // command waited. Five polls prove that it did wait; 5000 is the way out of a wait that
        // would otherwise hang.
        ++polls;
        if (polls == 5) apply(change_);
        if (polls == 5000) {
            missed = true;
            for (change c : {button, key, move_across, move_up}) apply(c);
        }
    }
    int polls = 0;
    bool missed = false;

private:
    void apply(change c) {
        if (c == button) chart_pointer_set_buttons(2);
        if (c == key) bios_push_key(key_for_character('k'));
        // Both moves start from the point (100, 379) set by the test and go one pixel along one
        // axis, the smallest move the wait has to notice. Screen rows count downwards, hence 479
        // minus the height.
        if (c == move_across) chart_pointer_move_to_screen(101, 479 - 100);
        if (c == move_up) chart_pointer_move_to_screen(100, 479 - 101);
    }
    change change_;
};

TEST_F(FileCommands, WaitingForThePointerEndsOnAButtonAKeyOrAMove) {
    const pointer_nudger::change changes[] = {pointer_nudger::button, pointer_nudger::key,
                                              pointer_nudger::move_across, pointer_nudger::move_up};
    // In the same order as the changes above; they label a failing round.
    const char* names[] = {"a button", "a key", "a move across", "a move up"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        chart_pointer_set_buttons(0);
        chart_pointer_move_to_screen(100, 479 - 100);
        // Lets the program take in the starting position and released buttons. Otherwise placing
        // the pointer could itself pass for the move that ends the wait. The pending key is
        // cleared for the same reason.
        poll_input(mode_picture);
        key_pending = 0;
        pointer_nudger nudger(changes[i]);
        set_presenter(&nudger);
        run_file_command(3050);
        // The nudger lives for one round, so the presenter must be taken away before it goes out
        // of scope.
        set_presenter(nullptr);
        EXPECT_FALSE(nudger.missed);
        EXPECT_GE(nudger.polls, 5);  // it waited until then
        // Throws away a key pushed in this round, which could otherwise end the next wait too
        // early.
        bios_keyboard_reset();
    }
    chart_pointer_set_buttons(0);
}

TEST_F(FileCommands, WaitingEndsAtOnceForAKeyAlreadyRead) {
    bios_push_key(key_for_character('k'));
    poll_input(mode_picture);
    // The key has already left the keyboard and sits in the program's own state; the wait must
    // look there before it polls the pointer even once.
    ASSERT_TRUE(key_pending);
    pointer_nudger nudger(pointer_nudger::key);
    set_presenter(&nudger);
    run_file_command(3050);
    set_presenter(nullptr);
    EXPECT_EQ(nudger.polls, 0);
}

TEST_F(FileCommands, TargaAndEpsFilesOfTheRegionAndTheWindow) {
    paint_pattern();
    // The origin is away from zero, so a command that ignored the region's position would export
    // other pixels.
    file_region = rect{10, 20, 29, 35};  // 20 x 16
    struct command {
        int16_t code;
        int16_t name_id;
        const char* name;
        const char* file;
        size_t bytes;
    };
    // Targa sizes are an 18-byte header and three bytes a pixel: the plain file has 18 + 960 = 978
    // bytes, the reduced one of 7 x 5 pixels 123. A size of 0 marks the EPS rows, which are
    // checked by their first line and closing byte instead.
    const command commands[] = {
        {3022, 792, "PLAIN", "PLAIN.TGA", 18 + 3 * 20 * 16},
        {3023, 792, "HALF", "HALF.TGA", 18 + 3 * 7 * 5},
        {3026, 792, "SMOOTH.TGA", "SMOOTH.TGA", 18 + 3 * 20 * 16},
        // 35 header lines of the two kinds and their trailers, one or four
        // rows of 40 digits a picture row.
        {3029, 832, "GREY", "GREY.EPS", 0},
        {3049, 863, "COLOUR", "COLOUR.EPS", 0},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.code);
        write_string(c.name_id, c.name);
        listing_current = 1;
        run_file_command(c.code);
        EXPECT_EQ(message(), "");
        const auto f = file_bytes(dir, c.file);
        if (c.bytes != 0) {
            EXPECT_EQ(f.size(), c.bytes);
            EXPECT_EQ(listing_current, 0);
        } else {
            ASSERT_GT(f.size(), 20u);
            EXPECT_EQ(std::string(f.begin(), f.begin() + 23), "%!PS-Adobe-2.0 EPSF-1.2");
            EXPECT_EQ(f.back(), 4);
        }
    }
    // The colour file has four data lines a picture row where the grey one has a single line, so
    // equal sizes would mean that both codes wrote the same kind.
    EXPECT_NE(file_bytes(dir, "GREY.EPS").size(), file_bytes(dir, "COLOUR.EPS").size());

    // 3027 reads the plain file back at the origin, in 240 greys.
    rgb_entry written[256];
    // Loading replaces the palette with greys, so the colours that were exported are saved first
    // to work out the expected values.
    std::copy(palette, palette + 256, written);
    drv_clear(0);
    write_string(792, "PLAIN");
    run_file_command(3027);
    EXPECT_EQ(message(), "");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // The region's corner (10, 20) comes back at (0, 0). Black maps to index 16 and white
            // to 27795 / 116 + 16 = 255, which gives the 240 greys and leaves the first 16 entries
            // alone.
            const rgb_entry& e = written[pattern(10 + x, 20 + y)];
            ASSERT_EQ(pixel(x, y), (37 * e.red + 40 * e.green + 32 * e.blue) / 116 + 16)
                << x << "," << y;
        }
    // The first pixels beyond 20 columns and 16 rows are still blank, so the picture was not drawn
    // too large.
    EXPECT_EQ(pixel(20, 0), 0);
    EXPECT_EQ(pixel(0, 16), 0);

    // A name too long for the buffer: the reader's or the writer's message.
    write_string(351, "C:\\" + std::string(59, 'A') + "\\");
    // The directory's 63 characters, these 16 and the extension's 4 make 83, too long for the
    // buffer, while each part between backslashes is short enough for 8.3.
    write_string(792, "AB\\DEFGH\\JKLMNOP");
    run_file_command(3027);
    EXPECT_EQ(message(), "Cannot open the file:");
    run_file_command(3022);
    EXPECT_EQ(message(), "Cannot write the file:");
    write_string(863, "AB\\DEFGH\\JKLMNOP");
    run_file_command(3049);
    EXPECT_EQ(message(), "Cannot close the file:");
}

TEST_F(FileCommands, CodesWithoutACommandDoNothing) {
    paint_pattern();
    // Values below the range, a gap inside it, the first number after the pointer wait, zero and a
    // negative one: the picture must stay and no message may appear.
    for (int16_t code : {int16_t{0}, int16_t{2999}, int16_t{3003}, int16_t{3051}, int16_t{-1}})
        run_file_command(code);
    EXPECT_EQ(pixel(3, 3), pattern(3, 3));
    EXPECT_EQ(message(), "");
}

}  // namespace
