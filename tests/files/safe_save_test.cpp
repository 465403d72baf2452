// Saves on a hostile or failing host: a file-size limit, a kill or a signal
// half-way, a target reached through links, a file of other permissions,
// owners or hard links, and a disk that cannot sync. The old file is kept
// whole or replaced whole, and no temporary file is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_fault_injection.h"
#include "tests/files/picture_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const old_contents = "the user's good picture";
// A cleared 4 x 4 picture of 256 colours: headers, the colour map, four rows of 4 bytes.
constexpr uintmax_t small_picture_bytes = 56 + 768 + 4 * 4;

struct file_mode {
    const char* label;
    bool unnamed;
};
const file_mode file_modes[] = {{"UnnamedFile", true}, {"NamedFile", false}};

class SafeSave : public picture_machine {
protected:
    void SetUp() override { start("packed8"); }
    void TearDown() override { dos_clear_faults(); }

    // Whether this directory's file system gives unnamed files.
    bool unnamed_files_here() const {
        const int fd = open(dir.path().c_str(), O_TMPFILE | O_RDWR, 0600);
        if (fd < 0) return false;
        close(fd);
        return true;
    }
    bool use(const file_mode& mode) {
        if (mode.unnamed && !unnamed_files_here()) return false;
        dos_use_unnamed_files(mode.unnamed);
        return true;
    }
    // The directory's names but the menu file, in byte order.
    std::string names() const {
        std::set<std::string> sorted;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename() != "PAINT_MN.DAT") sorted.insert(e.path().filename().string());
        std::string all;
        for (const std::string& name : sorted) all += name + " ";
        return all;
    }
    static int16_t save_small(const char* name) {
        return save_picture_file(rect{0, 0, 3, 3}, name, save_display_layout);
    }
};

// Runs `body` in a child process and gives its wait status.
template <typename Body>
int in_child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(SafeSave, AFileSizeLimitIsAShortWriteThatKeepsTheOldFile) {
    for (const file_mode& mode : file_modes) {
        SCOPED_TRACE(mode.label);
        if (!use(mode)) continue;
        dir.write("KEEP.DPI", old_contents);
        paint_pattern();
        // The limit falls inside the picture's rows, after the headers.
        const int status = in_child([] {
            const rlimit limit{4096, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
            return save_picture_file(rect{0, 0, 199, 99}, "C:\\KEEP.DPI", save_display_layout) ==
                       -1 &&
                   message() == "Cannot write the file:";
        });
        EXPECT_TRUE(WIFEXITED(status)) << "stopped by signal " << WTERMSIG(status);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        EXPECT_EQ(dir.read("KEEP.DPI"), old_contents);
        EXPECT_EQ(names(), "KEEP.DPI ");
    }
}

TEST_F(SafeSave, ASaveStoppedHalfWayLeavesNoTemporaryFile) {
    struct stop {
        const char* label;
        int signal_number;
        bool unnamed;
    };
    // A kill that cannot be caught leaves nothing only when the file has no name.
    const stop stops[] = {
        {"SigtermNamed", SIGTERM, false},  {"SigintNamed", SIGINT, false},
        {"SighupNamed", SIGHUP, false},    {"SigtermUnnamed", SIGTERM, true},
        {"SigkillUnnamed", SIGKILL, true},
    };
    for (const stop& s : stops) {
        SCOPED_TRACE(s.label);
        if (!use(file_mode{s.label, s.unnamed})) continue;
        dir.write("KEEP.DPI", old_contents);
        const int signal_number = s.signal_number;
        const int status = in_child([signal_number] {
            signal(signal_number, SIG_DFL);
            save_file_through_temporary("C:\\KEEP.DPI", [signal_number](byte_sink& sink) {
                const std::string half(20000, 'x');
                sink.write(half.data(), half.size());
                raise(signal_number);
                return sink.write(half.data(), half.size());
            });
            return true;
        });
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal_number);
        EXPECT_EQ(dir.read("KEEP.DPI"), old_contents);
        EXPECT_EQ(names(), "KEEP.DPI ");
    }
}

TEST_F(SafeSave, ASaveWritesWhereALinkInsideTheDriveLeads) {
    for (const file_mode& mode : file_modes) {
        SCOPED_TRACE(mode.label);
        if (!use(mode)) continue;
        fs::remove_all(dir.file("Art"));
        fs::remove(dir.file("LINKED.DPI"));
        fs::create_directory(dir.file("Art"));
        dir.write("Art/REAL.DPI", old_contents);
        fs::create_symlink("Art/REAL.DPI", dir.file("LINKED.DPI"));
        ASSERT_EQ(save_small("C:\\LINKED.DPI"), 0);
        EXPECT_TRUE(fs::is_symlink(dir.file("LINKED.DPI")));
        EXPECT_EQ(fs::file_size(dir.file("Art/REAL.DPI")), small_picture_bytes);
        EXPECT_EQ(names(), "Art LINKED.DPI ");
    }
}

TEST_F(SafeSave, ASaveThroughALinkOutsideTheDriveIsRefused) {
    temporary_directory outside;
    outside.write("FAR.DPI", old_contents);
    fs::create_symlink(outside.file("FAR.DPI"), dir.file("FAR.DPI"));
    for (const file_mode& mode : file_modes) {
        SCOPED_TRACE(mode.label);
        if (!use(mode)) continue;
        EXPECT_EQ(save_small("C:\\FAR.DPI"), -1);
        EXPECT_EQ(message(), "Cannot write the file:");
        EXPECT_EQ(outside.read("FAR.DPI"), old_contents);
        EXPECT_TRUE(fs::is_symlink(dir.file("FAR.DPI")));
        EXPECT_EQ(names(), "FAR.DPI ");
    }
}

TEST_F(SafeSave, ASaveKeepsThePermissionBitsOwnerAndGroup) {
    const mode_t modes[] = {0600, 0640, 0604};
    for (const file_mode& mode : file_modes) {
        if (!use(mode)) continue;
        for (mode_t bits : modes) {
            SCOPED_TRACE(std::string(mode.label) + " mode " + std::to_string(bits));
            fs::remove(dir.file("KEEP.DPI"));
            dir.write("KEEP.DPI", old_contents);
            ASSERT_EQ(chmod(dir.file("KEEP.DPI").c_str(), bits), 0);
            // Only the superuser may give a file away; others keep their own.
            const bool give_away = geteuid() == 0;
            if (give_away) {
                ASSERT_EQ(chown(dir.file("KEEP.DPI").c_str(), 1234, 5678), 0);
            }
            ASSERT_EQ(save_small("C:\\KEEP.DPI"), 0);
            struct stat st;
            ASSERT_EQ(stat(dir.file("KEEP.DPI").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, bits);
            EXPECT_EQ(st.st_uid, give_away ? 1234u : geteuid());
            EXPECT_EQ(st.st_gid, give_away ? 5678u : getegid());
            EXPECT_EQ(st.st_size, static_cast<off_t>(small_picture_bytes));
        }
    }
}

TEST_F(SafeSave, ASaveOfAFileWithHardLinksKeepsThemOneFile) {
    for (const file_mode& mode : file_modes) {
        SCOPED_TRACE(mode.label);
        if (!use(mode)) continue;
        fs::remove(dir.file("KEEP.DPI"));
        fs::remove(dir.file("TWIN.DPI"));
        // Longer than the new picture: the old tail must not stay.
        dir.write("KEEP.DPI", std::string(5000, 'o'));
        fs::create_hard_link(dir.file("KEEP.DPI"), dir.file("TWIN.DPI"));
        ASSERT_EQ(save_small("C:\\KEEP.DPI"), 0);
        EXPECT_EQ(fs::hard_link_count(dir.file("KEEP.DPI")), 2u);
        EXPECT_TRUE(fs::equivalent(dir.file("KEEP.DPI"), dir.file("TWIN.DPI")));
        EXPECT_EQ(fs::file_size(dir.file("TWIN.DPI")), small_picture_bytes);
        EXPECT_EQ(names(), "KEEP.DPI TWIN.DPI ");
    }
}

// A save through the short alias of a long name writes the long-named file,
// the one of two sharing their first six characters that the alias names.
TEST_F(SafeSave, ASaveThroughAShortAliasWritesTheLongNamedFile) {
    dir.write("wwtr_meadow_in_spring.dpi", old_contents);
    dir.write("wwtr_mountains_at_dawn.dpi", old_contents);
    for (const file_mode& mode : file_modes) {
        SCOPED_TRACE(mode.label);
        if (!use(mode)) continue;
        dir.write("wwtr_mountains_at_dawn.dpi", old_contents);
        ASSERT_EQ(save_small("C:\\WWTR_M~2.DPI"), 0);
        EXPECT_EQ(fs::file_size(dir.file("wwtr_mountains_at_dawn.dpi")), small_picture_bytes);
        EXPECT_EQ(dir.read("wwtr_meadow_in_spring.dpi"), old_contents);
        EXPECT_EQ(names(), "wwtr_meadow_in_spring.dpi wwtr_mountains_at_dawn.dpi ");
    }
}

// The file is synced before it takes the old one's place, and then its
// directory: a disk that cannot sync either fails the save.
TEST_F(SafeSave, ASyncThatFailsFailsTheSaveAndKeepsTheOldFile) {
    for (const file_mode& mode : file_modes) {
        if (!use(mode)) continue;
        for (int call : {1, 2}) {
            SCOPED_TRACE(std::string(mode.label) + " sync " + std::to_string(call));
            dir.write("KEEP.DPI", old_contents);
            dos_clear_faults();
            dos_inject_fault(dos_service::sync, call, dos_error_fail_on_int24);
            EXPECT_EQ(save_small("C:\\KEEP.DPI"), -1);
            EXPECT_EQ(message(), "Cannot close the file:");
            EXPECT_EQ(dir.read("KEEP.DPI"), old_contents);
            EXPECT_EQ(names(), "KEEP.DPI ");
        }
        // A sound disk syncs the file, and its directory before and after the rename.
        dos_clear_faults();
        ASSERT_EQ(save_small("C:\\KEEP.DPI"), 0);
        EXPECT_EQ(dos_calls_made(dos_service::sync), 3);
    }
}

}  // namespace
