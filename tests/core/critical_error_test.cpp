// The DOS critical-error notice: shown through the notice box with the
// drive, then the operation is retried.
#include "core/critical_error.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/program_entry.h"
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

// Acknowledges each notice with Esc, and puts the missing drive's directory
// in place after the first.
class user_at_the_drive : public presenter {
public:
    explicit user_at_the_drive(std::string directory) : directory_(std::move(directory)) {}
    void keyboard_polled() override {
        ++polls;
        if (polls % 20 == 0 && bios_buffer_empty()) {
            bios_push_key(key_for_name("Esc", 0));
            ++acknowledged;
            std::filesystem::create_directory(directory_);
        }
        if (polls > 10000) std::abort();
    }
    int polls = 0;
    int acknowledged = 0;

private:
    std::string directory_;
};

TEST(CriticalError, NoticeNamesTheDriveAndTheOperationIsRetried) {
    temporary_directory dir;
    install_data_files(dir);
    dos_reset(dir.path().c_str());
    install_test_machine();
    ASSERT_TRUE(init_display());
    ASSERT_TRUE(load_menu_file());
    // Drive D: is mapped to a directory that is not there: "drive not ready".
    ASSERT_TRUE(dos_map_drive('D', dir.file("disk").c_str()));
    dos_set_critical_handler(on_critical_error);
    user_at_the_drive user(dir.file("disk"));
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

}  // namespace
