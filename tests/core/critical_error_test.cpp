// The DOS critical-error notice: asked through the question box with the
// drive; yes retries the operation, no (or Esc) gives it up.
#include "core/critical_error.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/program_entry.h"
#include "files/picture_writer.h"
#include "menu/menu_file.h"
#include "menu/string_table.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "tests/support/test_machine.h"

namespace {

// Answers the first notice with `answer`, and puts the missing drive's directory
// in place after the first when told to.
class user_at_the_drive : public presenter {
public:
    user_at_the_drive(std::string directory, const char* answer, bool mends)
        : directory_(std::move(directory)), answer_(answer), mends_(mends) {}
    void keyboard_polled() override {
        ++polls;
        if (polls % 20 == 0 && bios_buffer_empty()) {
            // The first key answers the question; Esc closes what follows.
            bios_push_key(key_for_name(acknowledged == 0 ? answer_ : "Esc", 0));
            ++acknowledged;
            if (mends_) std::filesystem::create_directory(directory_);
        }
        if (polls > 10000) std::abort();
    }
    int polls = 0;
    int acknowledged = 0;

private:
    std::string directory_;
    const char* answer_;
    bool mends_;
};

class CriticalError : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir);
        dos_reset(dir.path().c_str());
        install_test_machine();
        ASSERT_TRUE(init_display());
        ASSERT_TRUE(load_menu_file());
        // Drive D: is mapped to a directory that is not there: "drive not ready".
        ASSERT_TRUE(dos_map_drive('D', dir.file("disk").c_str()));
        dos_set_critical_handler(on_critical_error);
    }
    void TearDown() override {
        set_presenter(nullptr);
        dos_set_critical_handler(nullptr);
    }
    temporary_directory dir;
};

TEST_F(CriticalError, NoticeNamesTheDriveAndYesRetries) {
    user_at_the_drive user(dir.file("disk"), "y", true);
    set_presenter(&user);
    int handle = dos_create("D:\\NEW.DPI");
    set_presenter(nullptr);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(user.acknowledged, 1);
    // Message 410 + 2 (drive not ready) and the drive as the second line.
    EXPECT_EQ(std::string(lookup_string(327)), std::string(lookup_string(412)).substr(0, 40));
    EXPECT_STREQ(lookup_string(328), "D:");
    dos_close(handle);
    EXPECT_TRUE(std::filesystem::exists(dir.file("disk/NEW.DPI")));
}

TEST_F(CriticalError, NoOrEscCancelsAndTheOperationFailsWithItsOwnMessage) {
    for (const char* answer : {"n", "Esc"}) {
        SCOPED_TRACE(answer);
        user_at_the_drive user(dir.file("disk"), answer, false);
        set_presenter(&user);
        rect area{0, 0, 15, 15};
        EXPECT_EQ(save_picture_file(area, "D:\\NEW.DPI", save_display_layout), -1);
        set_presenter(nullptr);
        // Asked once, given up, and the save's own notice closed.
        EXPECT_EQ(user.acknowledged, 2);
        EXPECT_EQ(std::string(lookup_string(327)), std::string(lookup_string(404)).substr(0, 40));
        EXPECT_STREQ(lookup_string(328), "D:\\NEW.DPI");
        EXPECT_FALSE(std::filesystem::exists(dir.file("disk")));
    }
}

}  // namespace
