// Saves on a failing disk: each file service of the stand-in DOS is made to
// fail in turn, at every call a save makes, and each time the user gets the
// failure's message while the old file stays as it was and nothing else is
// left in the directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/picture_writer.h"
#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_fault_injection.h"
#include "tests/files/picture_fixture.h"

namespace {

class SaveOnAFailingDisk : public picture_machine {
protected:
    void SetUp() override {
        start("packed8");
        paint_pattern();
        dir.write("KEEP.DPI", "the user's good picture");
    }
    int save() {
        return save_picture_file(rect{0, 0, 99, 49}, "C:\\KEEP.DPI", save_display_layout);
    }
    size_t files_in_directory() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(dir.path()), {}));
    }
};

TEST_F(SaveOnAFailingDisk, AFailedCloseIsReportedAndTheOldFileSurvives) {
    dos_inject_fault(dos_service::close, 1, dos_error_access_denied);
    EXPECT_EQ(save(), -1);
    EXPECT_EQ(message(), "Cannot close the file:");
    EXPECT_EQ(message_name(), "C:\\KEEP.DPI");
    EXPECT_EQ(dir.read("KEEP.DPI"), "the user's good picture");
    EXPECT_EQ(files_in_directory(), 2u);  // and the menu file
}

// Every call of every service a save makes, failed one at a time.
TEST_F(SaveOnAFailingDisk, EveryFailingCallLeavesTheOldFileAndAMessage) {
    const dos_service services[] = {dos_service::create, dos_service::write, dos_service::seek,
                                    dos_service::close, dos_service::rename};
    const char* names[] = {"create", "write", "seek", "close", "rename"};
    // How many calls of each service a whole save makes.
    dos_clear_faults();
    ASSERT_EQ(save(), 0);
    int calls[5];
    for (int s = 0; s < 5; ++s) calls[s] = dos_calls_made(services[s]);
    EXPECT_GE(calls[0] + calls[1] + calls[3], 3);
    int walked = 0;
    for (int s = 0; s < 5; ++s) {
        for (int n = 1; n <= calls[s]; ++n) {
            SCOPED_TRACE(std::string(names[s]) + " call " + std::to_string(n));
            dir.write("KEEP.DPI", "the user's good picture");
            write_string(327, "");
            dos_clear_faults();
            // As a write-protected disk, and as a drive given up after a critical error.
            dos_inject_fault(services[s], n,
                             n % 2 ? dos_error_access_denied : dos_error_fail_on_int24);
            EXPECT_EQ(save(), -1);
            EXPECT_TRUE(message() == "Cannot write the file:" ||
                        message() == "Cannot close the file:")
                << message();
            EXPECT_TRUE(dir.read("KEEP.DPI") == "the user's good picture");
            EXPECT_EQ(files_in_directory(), 2u);
            ++walked;
        }
    }
    EXPECT_GT(walked, 3);
}

}  // namespace
