// The drive boundary under attack: another process swaps a folder inside the
// drive for a link to outside, again and again, while the program saves and
// loads there. Nothing may be written or read outside the drive.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_stream.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// base/c is drive C: with the folder SUB; base/outside lies beyond it.
class dos_drive_boundary_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zp_boundary_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        fs::create_directories(base / "c/Sub");
        fs::create_directories(base / "outside");
        std::ofstream(base / "c/Sub/PIC.DPI") << "inside";
        std::ofstream(base / "outside/PIC.DPI") << "secret";
        dos_set_critical_handler(nullptr);
        dos_reset((base / "c").c_str());
    }

    void TearDown() override {
        stop_swapping();
        dos_reset(nullptr);
        fs::remove_all(base);
    }

    // A child that swaps c/Sub for a link to ../outside and back, without end.
    void start_swapping() {
        swapper = fork();
        ASSERT_GE(swapper, 0);
        if (swapper != 0) return;
        const std::string sub = (base / "c/Sub").string();
        const std::string aside = (base / "c/Sub.aside").string();
        for (;;) {
            if (std::rename(sub.c_str(), aside.c_str()) != 0) continue;
            if (symlink("../outside", sub.c_str()) == 0) {
                usleep(50);
                unlink(sub.c_str());
            }
            std::rename(aside.c_str(), sub.c_str());
            usleep(50);
        }
    }

    void stop_swapping() {
        if (swapper <= 0) return;
        kill(swapper, SIGKILL);
        waitpid(swapper, nullptr, 0);
        swapper = -1;
        // Put the folder back where the child may have left it aside.
        if (fs::is_symlink(base / "c/Sub")) fs::remove(base / "c/Sub");
        if (fs::exists(base / "c/Sub.aside")) fs::rename(base / "c/Sub.aside", base / "c/Sub");
    }

    fs::path base;
    pid_t swapper = -1;
};

TEST_F(dos_drive_boundary_test, swapping_a_folder_for_a_link_never_reaches_outside) {
    start_swapping();
    int secrets_read = 0;
    int done_inside = 0;
    for (int round = 0; round < 4000; ++round) {
        // A save as the picture writer makes it: a new file, then the replacement.
        dos_stream* s = dos_fopen("C:\\SUB\\ZPSAV000.$$$", "wbx");
        if (s != nullptr) {
            dos_fputs("written", s);
            dos_fclose(s);
            if (dos_replace("C:\\SUB\\ZPSAV000.$$$", "C:\\SUB\\NEW.DPI") == 0) ++done_inside;
            dos_delete("C:\\SUB\\ZPSAV000.$$$");
        }
        const int h = dos_create("C:\\SUB\\OTHER.DPI");
        if (h >= 0) {
            dos_write(h, "written", 7);
            dos_close(h);
        }
        dos_delete("C:\\SUB\\PIC.OLD");
        dos_rename("C:\\SUB\\OTHER.DPI", "C:\\SUB\\PIC.OLD");
        const int r = dos_open("C:\\SUB\\PIC.DPI", dos_open_read);
        if (r >= 0) {
            char text[8] = {};
            if (dos_read(r, text, 6) == 6) {
                secrets_read += std::string(text) == "secret";
                done_inside += std::string(text) == "inside";
            }
            dos_close(r);
        }
    }
    stop_swapping();
    EXPECT_EQ(secrets_read, 0);
    std::string found;
    for (const auto& e : fs::directory_iterator(base / "outside"))
        found += e.path().filename().string() + " ";
    EXPECT_EQ(found, "PIC.DPI ");
    EXPECT_EQ(contents(base / "outside/PIC.DPI"), "secret");
    // The saves and loads did go on, inside, between the swaps.
    EXPECT_GT(done_inside, 0);
}

}  // namespace
