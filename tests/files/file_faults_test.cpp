// File operations on a failing disk: each file service of the stand-in DOS
// is made to fail in turn, at every call an operation makes, and each time
// the user gets the failure's message (or the operation's silence where it
// is meant to be silent), the old file stays as it was, nothing else is left
// in the directory, no handle or stream stays open, and the picture is as it
// was wherever the operation failed before changing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "core/palette.h"
#include "files/1p_post.h"
#include "files/file_commands.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "files/targa_writer.h"
#include "imports/rendering_import.h"
#include "imports/slide_import.h"
#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_fault_injection.h"
#include "tests/files/picture_fixture.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/region_tools.h"
#include "tools/tool_dispatcher.h"
#include "tools/tool_state.h"
#include "tools/vector_font.h"

namespace {

const char* const old_contents = "the user's good picture";

constexpr dos_service services[] = {dos_service::open,   dos_service::create, dos_service::read,
                                    dos_service::write,  dos_service::seek,   dos_service::close,
                                    dos_service::remove, dos_service::rename};
const char* const service_names[] = {"open", "create", "read",   "write",
                                     "seek", "close",  "remove", "rename"};
constexpr int service_count = 8;

// A read-only disk, a drive given up after a critical error, a drive that
// is not there.
constexpr int fault_codes[] = {dos_error_access_denied, dos_error_fail_on_int24,
                               dos_error_invalid_drive};

struct operation {
    const char* name;
    const char* file;                   // the file it works on, in the directory
    std::vector<std::string> messages;  // what a failure may say; "" when silent
    bool failure_keeps_picture = true;  // false where a failure may come half-way
    std::function<void()> run;
};

// The part of the picture and the palette that the operations touch.
struct picture_state {
    std::vector<uint8_t> pixels;
    std::vector<int16_t> colours;
    bool operator==(const picture_state&) const = default;
};

class FilesOnAFailingDisk : public picture_machine {
protected:
    void SetUp() override {
        start("packed8", "S 792 " + dots(16) + "\nS 793 " + dots(16) + "\nS 795 " + dots(16) +
                             "\nS 832 " + dots(16) + "\nS 863 " + dots(16) + "\n");
        write_string(351, "C:\\");
        write_string(381, "C:\\");
        file_region = rect{10, 20, 29, 35};
        dos_clear_faults();
    }
    void TearDown() override {
        dos_clear_faults();
        set_presenter(nullptr);
    }

    static picture_state state_now() {
        picture_state s;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) s.pixels.push_back(pixel(x, y));
        for (int j = 0; j < 256; ++j) {
            s.colours.push_back(palette[j].red);
            s.colours.push_back(palette[j].green);
            s.colours.push_back(palette[j].blue);
        }
        return s;
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.insert(e.path().filename().string());
        return names;
    }
    // The state every try starts from.
    void prepare(const operation& op) {
        dos_clear_faults();
        paint_pattern();
        for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{int16_t(j), 7, int16_t(255 - j)};
        dir.write(op.file, kept_file_.empty() ? old_contents : kept_file_);
        write_string(327, "");
        write_string(328, "");
        std::strcpy(stamp_file, "C:\\OLD.DPI");
        stamp_width = 7;
        stamp_height = 5;
        colour_map[0] = 3;
        colour_2 = 4;
    }

    // Runs the operation once cleanly, then with each call of each service
    // failing in turn; gives the number of faults walked.
    int walk(const operation& op) {
        prepare(op);
        const picture_state before = state_now();
        op.run();
        EXPECT_EQ(message(), "") << op.name << " fails on a sound disk";
        const bool deletes = !std::filesystem::exists(dir.file(op.file));
        const std::string clean_output = deletes ? "" : dir.read(op.file);
        const picture_state clean_after = state_now();
        const std::set<std::string> clean_files = files();
        int calls[service_count];
        for (int s = 0; s < service_count; ++s) calls[s] = dos_calls_made(services[s]);

        int walked = 0;
        for (int s = 0; s < service_count; ++s) {
            for (int n = 1; n <= calls[s]; ++n) {
                const int code = fault_codes[n % 3];
                SCOPED_TRACE(std::string(op.name) + ": " + service_names[s] + " call " +
                             std::to_string(n) + " fails with " + std::to_string(code));
                prepare(op);
                dos_inject_fault(services[s], n, code);
                op.run();
                ++walked;
                const std::string said = message();
                EXPECT_EQ(dos_handles_open(), 0);
                EXPECT_EQ(dos_streams_open(), 0);
                const bool failed =
                    std::find(op.messages.begin(), op.messages.end(), said) != op.messages.end();
                if (said != "" && !failed) {
                    ADD_FAILURE() << "unexpected message " << said;
                    continue;
                }
                if (said != "") {
                    EXPECT_NE(message_name().find("KEEP"), std::string::npos) << message_name();
                }
                const bool still_there = std::filesystem::exists(dir.file(op.file));
                if (said != "" || (deletes && still_there)) {
                    // A failure: nothing of the old file lost, nothing left over.
                    EXPECT_TRUE(still_there);
                    if (!still_there) continue;
                    EXPECT_EQ(dir.read(op.file), kept_file_.empty() ? old_contents : kept_file_);
                    EXPECT_EQ(files().size(), 2u);  // and the menu file
                    if (op.failure_keeps_picture) {
                        EXPECT_TRUE(state_now() == before);
                    }
                } else {
                    // Silence is success: the very result of a sound disk.
                    EXPECT_TRUE(files() == clean_files);
                    if (!deletes) {
                        EXPECT_TRUE(dir.read(op.file) == clean_output);
                    }
                    EXPECT_TRUE(state_now() == clean_after);
                }
            }
        }
        ::testing::Test::RecordProperty(std::string("faults_walked_") + op.name, walked);
        return walked;
    }
    std::string kept_file_;
};

// Every call of a picture save, whole and in the display's layout.
TEST_F(FilesOnAFailingDisk, ASave) {
    operation op{
        "save", "KEEP.DPI", {"Cannot write the file:", "Cannot close the file:"}, false, [] {
            save_picture_file(rect{0, 0, 99, 49}, "C:\\KEEP.DPI", save_display_layout);
        }};
    EXPECT_GE(walk(op), 4);
}

TEST_F(FilesOnAFailingDisk, APaletteSave) {
    operation op{"palette save",
                 "KEEP.DPI",
                 {"Cannot write the file:", "Cannot close the file:"},
                 false,
                 [] {
                     write_string(836, "KEEP");
                     run_file_command(3040);
                 }};
    EXPECT_GE(walk(op), 4);
}

TEST_F(FilesOnAFailingDisk, TargaSavesOfEachKind) {
    for (int16_t code : {int16_t{3022}, int16_t{3023}, int16_t{3026}}) {
        operation op{"Targa save",
                     "KEEP.TGA",
                     {"Cannot write the file:", "Cannot close the file:"},
                     false,
                     [code] {
                         write_string(792, "KEEP.TGA");
                         run_file_command(code);
                     }};
        SCOPED_TRACE(code);
        EXPECT_GE(walk(op), 4);
    }
}

TEST_F(FilesOnAFailingDisk, PngSavesOfTheRegionAndThePicture) {
    for (int16_t code : {command_png_region, command_png_picture}) {
        operation op{"PNG save",
                     "KEEP.PNG",
                     {"Cannot write the file:", "Cannot close the file:"},
                     true,
                     [code] {
                         write_string(792, "KEEP.PNG");
                         write_string(604, "KEEP.PNG");
                         run_file_command(code);
                     }};
        SCOPED_TRACE(code);
        EXPECT_GE(walk(op), 4);
    }
}

// A cut saves the region into the clip file, then clears it: a failed save
// leaves the region, the stamp and the clip file as they were.
TEST_F(FilesOnAFailingDisk, ACut) {
    step_player player;
    operation op{
        "cut", "KEEP.DPI", {"Cannot write the file:", "Cannot close the file:"}, true, [&player] {
            std::strcpy(clip_file, "C:\\KEEP.DPI");
            set_presenter(nullptr);
            chart_pointer_move_to_screen(40, screen_height - 1 - 30);
            chart_pointer_set_buttons(2);
            ASSERT_EQ(wait_event(mode_picture), event_pointer);
            player.play({move_to(20, 10), release()});
            set_presenter(&player);
            current_tool = 2040;
            previous_tool = 2013;
            run_tool(2040);
            set_presenter(nullptr);
            EXPECT_TRUE(player.finished());
            // A failed cut leaves the stamp that was.
            if (message() != "") {
                EXPECT_STREQ(stamp_file, "C:\\OLD.DPI");
                EXPECT_EQ(stamp_width, 7);
                EXPECT_EQ(colour_map[0], 3);
            }
        }};
    EXPECT_GE(walk(op), 4);
}

// A load reads a file and writes nothing: the file always stays; a load
// that cannot open its file leaves the picture and the palette alone.
TEST_F(FilesOnAFailingDisk, ALoad) {
    // A real picture of other colours to load, of many reads.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) set_pixel(x, y, (x * 3 + y * 5 + x * y) % 251);
    ASSERT_EQ(save_picture_file(rect{0, 0, 639, 479}, "C:\\KEEP.DPI", save_display_layout), 0);
    ASSERT_GT(dir.read("KEEP.DPI").size(), 3u * 16384);
    kept_file_ = dir.read("KEEP.DPI");
    operation op{"load", "KEEP.DPI", {"Cannot open the file:", "Cannot read the file:"}, false, [] {
                     write_string(603, "KEEP.DPI");
                     run_file_command(3000);
                 }};
    EXPECT_GE(walk(op), 3);
}

TEST_F(FilesOnAFailingDisk, AFailedOpenLeavesThePictureAndThePalette) {
    kept_file_ = "";
    operation op{"load", "KEEP.DPI", {}, false, [] {}};
    prepare(op);
    const picture_state before = state_now();
    dos_inject_fault(dos_service::open, 1, dos_error_fail_on_int24);
    write_string(603, "KEEP.DPI");
    run_file_command(3000);
    EXPECT_EQ(message(), "Cannot open the file:");
    EXPECT_TRUE(state_now() == before);
}

// A delete that fails is silent and leaves the file.
TEST_F(FilesOnAFailingDisk, ADelete) {
    operation op{"delete", "KEEP.DPI", {""}, false, [] {
                     write_string(604, "KEEP");
                     run_file_command(3006);
                 }};
    EXPECT_GE(walk(op), 1);
}

// An EPS export on a failing disk keeps the old file, as the other saves do.
TEST_F(FilesOnAFailingDisk, EpsSavesInGreyAndColour) {
    for (int16_t code : {int16_t{3029}, int16_t{3049}}) {
        operation op{"EPS save", "KEEP.EPS", {"Cannot close the file:"}, true, [code] {
                         write_string(832, "KEEP.EPS");
                         write_string(863, "KEEP.EPS");
                         run_file_command(code);
                     }};
        SCOPED_TRACE(code);
        EXPECT_GE(walk(op), 4);
    }
}

// The reads of the other kinds of picture: a failure is told, and the file
// stays as it was.
TEST_F(FilesOnAFailingDisk, TargaAndPngLoads) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) set_pixel(x, y, (x * 3 + y * 5 + x * y) % 251);
    ASSERT_EQ(write_targa_file(targa_plain, rect{0, 0, 639, 479}, "C:\\KEEP.TGA"), 0);
    kept_file_ = dir.read("KEEP.TGA");
    std::filesystem::remove(dir.file("KEEP.TGA"));
    operation targa{
        "Targa load", "KEEP.TGA", {"Cannot open the file:", "Cannot read the file:"}, false, [] {
            write_string(792, "KEEP.TGA");
            run_file_command(3027);
        }};
    EXPECT_GE(walk(targa), 3);

    dos_clear_faults();
    std::filesystem::remove(dir.file("KEEP.TGA"));
    write_string(327, "");
    write_string(604, "KEEP.PNG");
    run_file_command(command_png_picture);
    ASSERT_EQ(message(), "");
    kept_file_ = dir.read("KEEP.PNG");
    std::filesystem::remove(dir.file("KEEP.PNG"));
    operation png{
        "PNG load", "KEEP.PNG", {"Cannot open the file:", "Cannot read the file:"}, false, [] {
            write_string(603, "KEEP.PNG");
            run_file_command(3000);
        }};
    EXPECT_GE(walk(png), 3);
}

// Fonts and imports read their file and never write it; whatever fails,
// nothing stays open and the file is left alone.
TEST_F(FilesOnAFailingDisk, FontLoadsAndImportsLeaveNothingOpen) {
    struct reader {
        const char* file;
        const char* source;
        std::function<void()> run;
    };
    const reader readers[] = {
        {"KEEP.DFT", "DEFAULT.DFT",
         [] {
             write_string(371, "C:\\");
             write_string(606, "KEEP.DFT");
             run_file_command(3004);
         }},
        {"KEEP.SLD", "SAMPLE.SLD",
         [] {
             write_string(793, "KEEP.SLD");
             run_file_command(3024);
         }},
        {"KEEP.RND", "SAMPLE.RND",
         [] {
             write_string(795, "KEEP.RND");
             run_file_command(3025);
         }},
    };
    for (const reader& r : readers) {
        SCOPED_TRACE(r.file);
        std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/" + r.source, std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(contents.empty());
        dir.write(r.file, contents);
        dos_clear_faults();
        r.run();
        ASSERT_EQ(message(), "");
        int calls[service_count];
        for (int s = 0; s < service_count; ++s) calls[s] = dos_calls_made(services[s]);
        for (int s = 0; s < service_count; ++s)
            for (int n = 1; n <= calls[s]; ++n) {
                SCOPED_TRACE(std::string(service_names[s]) + " call " + std::to_string(n));
                dos_clear_faults();
                write_string(327, "");
                dos_inject_fault(services[s], n, fault_codes[n % 3]);
                r.run();
                EXPECT_EQ(dos_handles_open(), 0);
                EXPECT_EQ(dos_streams_open(), 0);
                EXPECT_EQ(dir.read(r.file), contents);
            }
    }
}

}  // namespace
