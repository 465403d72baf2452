// The file menu's listing on a drive whose directory has gone: the user is
// asked once for the listing, however many searches it makes, and asked
// again for the next listing started after reading input.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/file_dialog.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/test_machine.h"

namespace {

int questions = 0;
int answer = dos_answer_fail;

int counting_handler(uint16_t, uint16_t error_code) {
    if ((error_code & 0xFF) == dos_critical_drive_not_ready) ++questions;
    return answer;
}

class FileDialogFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.file("gone"));
        dos_reset(dir.path().c_str());
        install_test_machine();
        ASSERT_TRUE(dos_map_drive('E', dir.file("gone").c_str()));
        std::filesystem::remove(dir.file("gone"));
        questions = 0;
        answer = dos_answer_fail;
        dos_set_critical_handler(counting_handler);
    }
    void TearDown() override { dos_set_critical_handler(nullptr); }
    temporary_directory dir;
};

TEST_F(FileDialogFaults, AListingOfAVanishedDriveAsksOnce) {
    const char* const directories[] = {"E:\\", "E:\\ART\\"};
    for (const char* directory : directories) {
        SCOPED_TRACE(directory);
        questions = 0;
        bios_key_waiting();  // the user's click that started the listing
        build_listing(directory, "*.DPI");
        EXPECT_EQ(questions, 1);
        // Only the drive entry and, below the root, "..".
        EXPECT_EQ(file_entry_count, directory[3] == '\0' ? 1 : 2);
    }
    // The next operation the user starts asks again.
    bios_key_waiting();
    build_listing("E:\\", "*.DPI");
    EXPECT_EQ(questions, 2);
}

TEST_F(FileDialogFaults, ARetriedDriveThatComesBackIsListed) {
    answer = dos_answer_retry;
    int asked = 0;
    // The directory comes back after the first question.
    static temporary_directory* place;
    place = &dir;
    static int* count;
    count = &asked;
    dos_set_critical_handler([](uint16_t, uint16_t) {
        if (++*count == 1) {
            std::filesystem::create_directory(place->file("gone"));
            place->write("gone/CAT.DPI", "x");
        }
        return static_cast<int>(dos_answer_retry);
    });
    build_listing("E:\\", "*.DPI");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(file_entry_count, 2);
    EXPECT_EQ(std::string(file_entries[1], 7), "CAT.DPI");
}

}  // namespace
