// DOS handle services, the buffered streams over them, and critical errors.
#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_stream.h"

namespace {

namespace fs = std::filesystem;

// base/c is drive C:; base/d is drive D:.
class dos_files_test : public ::testing::Test {
protected:
    // mkdtemp writes the unique name over the XXXXXX in place, so the pattern is kept in a
    // writable string and becomes the base path afterwards. The folders must exist before
    // dos_reset and dos_map_drive point the drives at them, because a drive whose directory is
    // missing reports itself as not ready.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zp_files_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        fs::create_directories(base / "c/Art");
        fs::create_directories(base / "d");
        dos_set_critical_handler(nullptr);
        dos_reset((base / "c").c_str());
        ASSERT_TRUE(dos_map_drive('D', (base / "d").c_str()));
    }

    // The handler is taken away as well as the drives, since it is process-wide state that would
    // otherwise still answer, and count calls, in the next test.
    void TearDown() override {
        dos_set_critical_handler(nullptr);
        dos_reset(nullptr);
        fs::remove_all(base);
    }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the DOS calls that follow see all the bytes. Binary mode keeps CR, LF and Ctrl-Z as
    // given. The name is a host path, so its case is the one stored on disk.
    void put(const char* relative, const std::string& bytes) {
        std::ofstream(base / relative, std::ios::binary) << bytes;
    }

    // A file that does not exist gives an empty string, not a failure, so comparing with non-empty
    // bytes also proves that the file is there under exactly this host name.
    std::string get(const char* relative) {
        std::ifstream in(base / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path base;
};

// Follows one handle's position through an 11-byte file. Reading 5 bytes leaves it at 5, seeking
// by -2 gives 3, and the next two bytes are "LO". One byte before the end is 10, so a request for
// 16 returns 1, and the next returns 0, which marks the end of the file without being an error.
TEST_F(dos_files_test, handle_round_trip_with_seeks) {
    const int h = dos_create("C:\\ART\\Pic.Dat");
    ASSERT_GE(h, dos_first_handle);
    ASSERT_EQ(dos_write(h, "HELLO WORLD", 11), 11);
    EXPECT_EQ(dos_tell(h), 11);
    EXPECT_EQ(dos_seek(h, 0, dos_seek_start), 0);
    char text[16] = {};
    ASSERT_EQ(dos_read(h, text, 5), 5);
    EXPECT_EQ(std::string(text, 5), "HELLO");
    EXPECT_EQ(dos_seek(h, -2, dos_seek_current), 3);
    ASSERT_EQ(dos_read(h, text, 2), 2);
    EXPECT_EQ(std::string(text, 2), "LO");
    EXPECT_EQ(dos_seek(h, -1, dos_seek_end), 10);
    EXPECT_EQ(dos_read(h, text, 16), 1);
    EXPECT_EQ(dos_read(h, text, 16), 0);
    // A target before the start of the file and an origin beyond the three known ones are both
    // refused with -1 and the same code, 1.
    EXPECT_EQ(dos_seek(h, -1, dos_seek_start), -1);
    EXPECT_EQ(dos_last_error(), 1);
    EXPECT_EQ(dos_seek(h, 0, 3), -1);
    EXPECT_EQ(dos_last_error(), 1);
    // Writing nothing cuts the file where the handle stands.
    EXPECT_EQ(dos_seek(h, 5, dos_seek_start), 5);
    // With the position at 5, a write of zero bytes cuts the 11-byte file down to "HELLO". A
    // caller must therefore not pass a count of zero expecting nothing to happen.
    EXPECT_EQ(dos_write(h, text, 0), 0);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(get("c/Art/Pic.Dat"), "HELLO");

    // The name was created as Art/Pic.Dat and is found again in lower case, so lookup ignores
    // case. Seeking to the end returns the new position, which is the file size.
    const int again = dos_open("c:\\art\\pic.dat", dos_open_read);
    ASSERT_GE(again, dos_first_handle);
    EXPECT_EQ(dos_seek(again, 0, dos_seek_end), 5);
    EXPECT_EQ(dos_close(again), 0);
}

// Runs a table of calls that must each return -1 and leave a given error code. The rows share the
// same files and handles, so a row that succeeded or changed something would upset the rows after
// it.
TEST_F(dos_files_test, failures_give_the_dos_error_code) {
    put("c/Locked.txt", "L");
    chmod((base / "c/Locked.txt").c_str(), 0444);
    put("c/Plain.txt", "P");
    put("d/Other.txt", "O");
    const int reader = dos_open("PLAIN.TXT", dos_open_read);
    const int writer = dos_open("PLAIN.TXT", dos_open_write);
    ASSERT_GE(reader, 0);
    ASSERT_GE(writer, 0);
    // Opened while reader and writer are both in use, so its number differs from theirs. After the
    // close the number belongs to no open file, and it stays that way as long as the opens in the
    // table fail; a successful one could be handed this number again.
    const int closed = dos_open("PLAIN.TXT", dos_open_read);
    ASSERT_EQ(dos_close(closed), 0);
    char byte = 0;

    // The call is a std::function because some rows capture the handles and the byte buffer by
    // reference, which a plain function pointer could not do.
    struct failure {
        const char* what;
        std::function<int()> call;
        int error;
    };
    // Names without a drive or leading backslash resolve on C:, the drive given to dos_reset. The
    // rows separate a missing last name (2) from a missing folder on the way to it (3). Renaming
    // PLAIN.TXT to plain.txt counts as renaming onto an existing file, since the two names differ
    // only in case.
    const failure failures[] = {
        {"open missing file", [] { return dos_open("NONE.TXT", 0); }, 2},
        {"open in missing directory", [] { return dos_open("NODIR\\PLAIN.TXT", 0); }, 3},
        {"open a directory", [] { return dos_open("ART", 0); }, 5},
        {"open with access 3", [] { return dos_open("PLAIN.TXT", 3); }, 12},
        {"open on unmapped drive", [] { return dos_open("Q:\\PLAIN.TXT", 0); }, 15},
        {"open read-only file to write", [] { return dos_open("LOCKED.TXT", 1); }, 5},
        {"open read-only file to update", [] { return dos_open("LOCKED.TXT", 2); }, 5},
        {"create over read-only file", [] { return dos_create("LOCKED.TXT"); }, 5},
        {"create over a directory", [] { return dos_create("ART"); }, 5},
        {"create in missing directory", [] { return dos_create("NODIR\\NEW.TXT"); }, 3},
        {"create with a bad name", [] { return dos_create("NEW?.TXT"); }, 3},
        {"delete read-only file", [] { return dos_delete("LOCKED.TXT"); }, 5},
        {"delete a directory", [] { return dos_delete("ART"); }, 5},
        {"delete missing file", [] { return dos_delete("NONE.TXT"); }, 2},
        {"rename onto existing file", [] { return dos_rename("PLAIN.TXT", "LOCKED.TXT"); }, 5},
        {"rename onto itself", [] { return dos_rename("PLAIN.TXT", "plain.txt"); }, 5},
        {"rename missing file", [] { return dos_rename("NONE.TXT", "NEW.TXT"); }, 2},
        {"rename across drives", [] { return dos_rename("PLAIN.TXT", "D:\\NEW.TXT"); }, 17},
        {"replace across drives", [] { return dos_replace("D:\\OTHER.TXT", "PLAIN.TXT"); }, 17},
        {"replace a read-only file", [] { return dos_replace("PLAIN.TXT", "LOCKED.TXT"); }, 5},
        {"replace a directory", [] { return dos_replace("PLAIN.TXT", "ART"); }, 5},
        {"read a write-only handle", [&] { return int(dos_read(writer, &byte, 1)); }, 5},
        {"write a read-only handle", [&] { return int(dos_write(reader, "x", 1)); }, 5},
        {"read a closed handle", [&] { return int(dos_read(closed, &byte, 1)); }, 6},
        {"read handle 99", [&] { return int(dos_read(99, &byte, 1)); }, 6},
        {"write handle -1", [&] { return int(dos_write(-1, "x", 1)); }, 6},
        {"seek handle 4", [&] { return int(dos_seek(4, 0, 0)); }, 6},
        {"close a closed handle", [&] { return dos_close(closed); }, 6},
        {"read a negative count", [&] { return int(dos_read(reader, &byte, -1)); }, 1},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Many neighbouring rows expect the same code, so the old one is cleared first; otherwise
        // a call that failed without setting a code would pass on the value left by the row
        // before.
        dos_set_last_error(0);
        EXPECT_EQ(f.call(), -1);
        EXPECT_EQ(dos_last_error(), f.error);
    }
    // Nothing above changed the files.
    EXPECT_EQ(get("c/Locked.txt"), "L");
    EXPECT_EQ(get("c/Plain.txt"), "P");
    // The same file opens for reading, which shows that the code 5 in the table came from asking
    // for write access and not from the file being out of reach.
    const int read_only = dos_open("LOCKED.TXT", dos_open_read);
    EXPECT_GE(read_only, 0);
    dos_close(read_only);
}

// Fills the handle table, then checks that the next open or create fails with code 4, that a
// closed number is given out again, and that a reset closes what is still open.
TEST_F(dos_files_test, twenty_handles_then_too_many_open_files) {
    put("c/Plain.txt", "P");
    std::vector<int> open;
    for (int i = 0; i < dos_handle_count; ++i) {
        const int h = dos_open("PLAIN.TXT", dos_open_read);
        ASSERT_GE(h, dos_first_handle) << i;
        for (int other : open) ASSERT_NE(h, other);
        open.push_back(h);
    }
    EXPECT_EQ(dos_open("PLAIN.TXT", dos_open_read), -1);
    EXPECT_EQ(dos_last_error(), 4);
    // Creating must find a free handle before it touches the disk: if the file were made first, a
    // failed call would leave an empty NEW.TXT behind, or would empty an existing file.
    EXPECT_EQ(dos_create("NEW.TXT"), -1);
    EXPECT_EQ(dos_last_error(), 4);
    EXPECT_FALSE(fs::exists(base / "c/NEW.TXT"));

    // With every other handle in use, the slot just released is the one the next open can get, so
    // the same number comes back. Code that holds on to a closed handle may thus reach a different
    // file.
    ASSERT_EQ(dos_close(open[7]), 0);
    const int h = dos_open("PLAIN.TXT", dos_open_read);
    EXPECT_EQ(h, open[7]);
    dos_reset((base / "c").c_str());  // closes them all
    // The null buffer and zero count are harmless here because the handle is checked first: a
    // closed one gives error 6 even when nothing is to be read.
    EXPECT_EQ(dos_read(h, nullptr, 0), -1);
    EXPECT_EQ(dos_last_error(), 6);
}

// Rename and replace treat the target's case differently. A new name is stored as the program
// spelled it, while a replaced file keeps the spelling it already has on the host.
TEST_F(dos_files_test, rename_keeps_the_new_case_and_replace_takes_the_old_place) {
    put("c/Cat.dpi", "OLD");
    put("c/Art/a.tmp", "NEW");
    ASSERT_EQ(dos_rename("ART\\A.TMP", "ART\\Saved.Tmp"), 0);
    EXPECT_EQ(get("c/Art/Saved.Tmp"), "NEW");
    EXPECT_FALSE(fs::exists(base / "c/Art/a.tmp"));

    // The existing host name of the target is kept, whatever case the program uses.
    ASSERT_EQ(dos_replace("ART\\SAVED.TMP", "C:\\CAT.DPI"), 0);
    // The bytes are read under the old spelling, and CAT.DPI must not exist beside it. On a
    // case-sensitive host, two files whose names differ only in case would make a DOS name
    // ambiguous.
    EXPECT_EQ(get("c/Cat.dpi"), "NEW");
    EXPECT_FALSE(fs::exists(base / "c/Art/Saved.Tmp"));
    EXPECT_FALSE(fs::exists(base / "c/CAT.DPI"));

    put("c/Art/b.tmp", "B");
    // With no target to replace, the call acts as a plain rename and keeps the case given, so a
    // first save and a later save can use the same call.
    ASSERT_EQ(dos_replace("ART\\B.TMP", "Fresh.Dpi"), 0);
    EXPECT_EQ(get("c/Fresh.Dpi"), "B");
}

// Uses /dev/full, a Linux device that refuses every write for lack of space, mapped as a file on
// drive F:. It shows where a full disk becomes visible: in the count for a handle, and at the
// close for a stream.
TEST_F(dos_files_test, a_full_disk_gives_a_short_count_and_a_failed_close) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ASSERT_TRUE(dos_map_drive('F', "/dev"));
    const int h = dos_open("F:\\FULL", dos_open_write);
    ASSERT_GE(h, 0);
    // A full disk is reported as a short count, here 0 of 10, and not as -1. Closing the handle
    // then succeeds, so a caller that does not compare the count misses the loss.
    EXPECT_EQ(dos_write(h, "0123456789", 10), 0);
    EXPECT_EQ(dos_close(h), 0);

    dos_stream* s = dos_fopen("F:\\FULL", "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dos_fwrite("0123456789", 1, 10, s), 10u);  // still in the buffer
    // The ten bytes fitted in the buffer, so dos_fwrite reported them all as written; they reach
    // the device at the close, and that is where the failure shows. A save is complete only once
    // dos_fclose has returned 0.
    EXPECT_NE(dos_fclose(s), 0);
}

// A device is written in place, never replaced by a file: a save onto it
// would otherwise swap the machine's device for a plain file. The device is
// a copy of /dev/null made for the test, so a fault harms nothing else.
TEST_F(dos_files_test, a_device_is_never_replaced_by_a_file) {
    const fs::path device = base / "c/NUL.DEV";
    // Making a device node normally needs elevated rights, so the test is skipped where mknod
    // fails instead of being counted as a failure.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here";
    put("c/SAVED.TMP", "NEW");
    EXPECT_TRUE(dos_names_device("NUL.DEV"));
    EXPECT_FALSE(dos_names_device("SAVED.TMP"));
    EXPECT_EQ(dos_replace("SAVED.TMP", "NUL.DEV"), -1);
    EXPECT_EQ(dos_last_error(), dos_error_access_denied);
    struct stat st;
    // The refusal must leave both sides as they were: the target is still a character device, and
    // the source still holds its bytes, so the data to be saved is not lost.
    ASSERT_EQ(stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(get("c/SAVED.TMP"), "NEW");
}

// ---- Streams ----

struct read_case {
    const char* what;
    std::string bytes;
    const char* mode;
    // The stream's buffer size in bytes. Tiny sizes force a refill between a CR and its LF.
    int32_t buffer;
    std::string text;
};

TEST_F(dos_files_test, text_mode_reading) {
    // With a buffer of 2, "A\r\nB" puts the CR last in one fill and the LF first in the next, so
    // the pair must be recognised across a refill. In "\r\n\r\r\n" the middle CR is followed by
    // another CR and stays, giving "\n\r\n". The literals with \x1A are split because the letters
    // after it are hex digits and would be taken into the escape.
    const read_case cases[] = {
        {"CR LF becomes LF", "A\r\nB\r\n", "r", 512, "A\nB\n"},
        {"lone CR stays", "A\rB\r", "rt", 512, "A\rB\r"},
        {"CR before CR LF", "A\r\r\nB", "rt", 512, "A\r\nB"},
        {"Ctrl-Z ends the file",
         std::string("AB\x1A"
                     "CD",
                     5),
         "rt", 512, "AB"},
        {"CR LF across the buffer", "A\r\nB", "rt", 2, "A\nB"},
        {"one-byte buffer", "\r\n\r\r\n", "rt", 1, "\n\r\n"},
        {"binary passes all",
         std::string("A\r\n\x1A"
                     "B",
                     5),
         "rb", 2,
         std::string("A\r\n\x1A"
                     "B",
                     5)},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        put("c/In.txt", c.bytes);
        dos_stream* s = dos_fopen("IN.TXT", c.mode, c.buffer);
        ASSERT_NE(s, nullptr);
        std::string text;
        // The result is kept in an int until it has been compared, so that dos_eof is not confused
        // with a byte value.
        for (int ch; (ch = dos_fgetc(s)) != dos_eof;) text += static_cast<char>(ch);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(dos_feof(s));
        EXPECT_FALSE(dos_ferror(s));
        // This matters most after Ctrl-Z, where "CD" still follows in the file: a further read
        // must not carry on past the mark.
        EXPECT_EQ(dos_fgetc(s), dos_eof);  // stays at the end
        EXPECT_EQ(dos_fclose(s), 0);
    }
}

// Reads the same file first with ample room and then with room for three characters. A last line
// without a newline is still returned; only the call after it gives null.
TEST_F(dos_files_test, fgets_splits_lines_and_respects_room) {
    put("c/Menu.dat", "ONE\r\nTWO\r\nTHREE");
    dos_stream* s = dos_fopen("MENU.DAT", "rt", 8192);
    ASSERT_NE(s, nullptr);
    char line[16];
    const char* wide[] = {"ONE\n", "TWO\n", "THREE"};
    for (const char* expected : wide) {
        ASSERT_EQ(dos_fgets(line, sizeof line, s), line);
        EXPECT_STREQ(line, expected);
    }
    EXPECT_EQ(dos_fgets(line, sizeof line, s), nullptr);

    // The first pass ran into the end of the file, so the seek must clear that state as well as
    // move the position.
    ASSERT_EQ(dos_fseek(s, 0, dos_seek_start), 0);
    const char* narrow[] = {"ON", "E\n", "TW"};
    for (const char* expected : narrow) {
        // A size of 3 leaves two characters and the terminator. "ONE\r\n" therefore arrives as
        // "ON" and "E\n", with the CR LF already counted as one character.
        ASSERT_EQ(dos_fgets(line, 3, s), line);
        EXPECT_STREQ(line, expected);
    }
    EXPECT_EQ(dos_fgets(line, 0, s), nullptr);
    EXPECT_EQ(dos_fgets(nullptr, 3, s), nullptr);
    EXPECT_EQ(dos_fclose(s), 0);
}

// Sends newlines through dos_fputs, dos_fputc and dos_fwrite in turn, so all three must apply the
// same translation. The one-byte buffer forces a flush between the CR and the LF it belongs to.
TEST_F(dos_files_test, text_mode_writing_puts_cr_lf) {
    struct write_case {
        const char* mode;
        int32_t buffer;
        std::string bytes;
    };
    const write_case cases[] = {
        {"w", 512, "A\r\nB\r\n\r\nC\r\n"},
        {"wt", 1, "A\r\nB\r\n\r\nC\r\n"},
        {"wb", 3, "A\nB\n\nC\n"},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case opens the same file again, and "w" must empty it first: the binary result has
        // 7 bytes against 11 for the text ones, so a leftover tail would show in the comparison.
        dos_stream* s = dos_fopen("OUT.TXT", c.mode, c.buffer);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(dos_fputs("A\nB\n", s), 0);
        EXPECT_EQ(dos_fputc('\n', s), '\n');
        // The count is of the caller's items, so the CR added in text mode is not included: 2 is
        // returned although three bytes go to the file.
        EXPECT_EQ(dos_fwrite("C\n", 1, 2, s), 2u);
        EXPECT_EQ(dos_fclose(s), 0);
        EXPECT_EQ(get("c/OUT.TXT"), c.bytes);
    }
}

// Checks that positions are counted from what the caller has consumed, not from how far the buffer
// has read ahead.
TEST_F(dos_files_test, buffered_positions_and_seeks) {
    put("c/Digits", "0123456789");
    dos_stream* s = dos_fopen("DIGITS", "rb", 4);
    ASSERT_NE(s, nullptr);
    for (char expected : {'0', '1', '2'}) EXPECT_EQ(dos_fgetc(s), expected);
    EXPECT_EQ(dos_ftell(s), 3);
    // Three bytes have been consumed, but a four-byte buffer may have taken the file to 4. The
    // relative seek must start from 3 and land on 5; counted from the file's own position it would
    // land on 6.
    ASSERT_EQ(dos_fseek(s, 2, dos_seek_current), 0);
    EXPECT_EQ(dos_ftell(s), 5);
    EXPECT_EQ(dos_fgetc(s), '5');
    ASSERT_EQ(dos_fseek(s, -1, dos_seek_end), 0);
    EXPECT_EQ(dos_fgetc(s), '9');
    EXPECT_EQ(dos_fgetc(s), dos_eof);
    EXPECT_TRUE(dos_feof(s));
    // A successful seek clears the end mark; without that, the reads below would stop at once.
    ASSERT_EQ(dos_fseek(s, 0, dos_seek_start), 0);
    EXPECT_FALSE(dos_feof(s));
    // Two bytes longer than the file and zero-filled, so the full read asks for 12, gets 10, sets
    // the end mark and still leaves a terminated string for the comparison.
    char all[12] = {};
    EXPECT_EQ(dos_fread(all, 1, sizeof all, s), 10u);
    EXPECT_STREQ(all, "0123456789");
    EXPECT_TRUE(dos_feof(s));
    ASSERT_EQ(dos_fseek(s, 0, dos_seek_start), 0);
    EXPECT_EQ(dos_fread(all, 4, 3, s), 2u);  // two whole items of four bytes
    // No position in a ten-byte file is far enough in to go back 20 bytes, so the target lies
    // before the start and the seek is refused.
    EXPECT_EQ(dos_fseek(s, -20, dos_seek_current), -1);
    EXPECT_EQ(dos_fclose(s), 0);
}

// Reads of a buffer's size or more go straight to the caller once the
// buffer is used up: every mix of small and large reads gives the file's
// bytes in order, the positions, the end and a seek back as reads of a
// byte at a time would.
TEST_F(dos_files_test, large_reads_give_what_small_reads_would) {
    std::string bytes;
    // The first term repeats after 256 bytes; adding i / 256 makes each block of 256 differ from
    // the others, so data taken from a wrong multiple of 256 does not compare equal.
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 13 + i / 256);
    put("c/Mixed.bin", bytes);
    for (int32_t buffer : {1, 4, 16, 4096, 16384}) {
        // An opening read of 0, 1 or 3 bytes shifts where the later requests fall in the buffer.
        for (size_t first : {size_t{0}, size_t{1}, size_t{3}}) {
            SCOPED_TRACE(testing::Message() << "buffer " << buffer << ", first " << first);
            dos_stream* s = dos_fopen("MIXED.BIN", "rb", buffer);
            ASSERT_NE(s, nullptr);
            const size_t b = static_cast<size_t>(buffer);
            // Sizes just below, at and above the buffer size, and several times it, cover both
            // ways of reading. The final 20000 exceeds the file, so each run reaches the end
            // whatever came before.
            const size_t asks[] = {first, b - 1, b, b + 1, 1, 3 * b, 2 * b + 5, 777, 4096, 20000};
            size_t at = 0;
            std::string got;
            for (size_t ask : asks) {
                std::string part(ask, '\0');
                // With a one-byte buffer b - 1 is 0, and the first request may be 0 too; such a
                // request makes no call and counts as nothing read.
                const size_t n = ask == 0 ? 0 : dos_fread(part.data(), 1, ask, s);
                const size_t there = std::min(ask, bytes.size() - at);
                ASSERT_EQ(n, there) << ask;
                got += part.substr(0, n);
                at += n;
                EXPECT_EQ(dos_ftell(s), static_cast<int32_t>(at));
                // The end mark is expected only when more was asked for than was left. A read that
                // stops exactly on the last byte does not set it.
                EXPECT_EQ(dos_feof(s), ask > there);
                // A single byte read between the large ones goes back through the buffer and
                // leaves it partly used, so the next large request has to take what is there
                // before reading on. The cast matches dos_fgetc, which returns bytes as 0 to 255.
                if (at < bytes.size()) {
                    EXPECT_EQ(dos_fgetc(s), static_cast<unsigned char>(bytes[at]));
                    got += bytes[at++];
                }
            }
            EXPECT_EQ(got, bytes);
            EXPECT_FALSE(dos_ferror(s));
            // From the middle again, across the end.
            ASSERT_EQ(dos_fseek(s, 5000, dos_seek_start), 0);
            // From 5000 only 5000 of the 6000 bytes remain, so the count is short and the end mark
            // is set.
            std::string rest(6000, '\0');
            EXPECT_EQ(dos_fread(rest.data(), 1, rest.size(), s), 5000u);
            EXPECT_EQ(rest.substr(0, 5000), bytes.substr(5000));
            EXPECT_TRUE(dos_feof(s));
            EXPECT_EQ(dos_fclose(s), 0);
        }
    }
}

// Switches between reading and writing without a seek, which standard C streams require but these
// do not. After "AB" is read, "xy" must go to offsets 2 and 3, although the four-byte buffer has
// read ahead. The next read gives 'E' from offset 4. Back at 0, '1' replaces 'A' and the following
// read gives 'B'.
TEST_F(dos_files_test, update_mode_switches_between_reading_and_writing) {
    put("c/Data", "ABCDEF");
    dos_stream* s = dos_fopen("DATA", "r+b", 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dos_fgetc(s), 'A');
    EXPECT_EQ(dos_fgetc(s), 'B');
    EXPECT_EQ(dos_fputs("xy", s), 0);
    EXPECT_EQ(dos_ftell(s), 4);
    EXPECT_EQ(dos_fgetc(s), 'E');
    ASSERT_EQ(dos_fseek(s, 0, dos_seek_start), 0);
    EXPECT_EQ(dos_fputc('1', s), '1');
    EXPECT_EQ(dos_fgetc(s), 'B');
    EXPECT_EQ(dos_fclose(s), 0);
    EXPECT_EQ(get("c/Data"), "1BxyEF");
}

TEST_F(dos_files_test, large_binary_writes_cross_many_buffers) {
    std::string bytes;
    for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(i * 7);
    // The 40000 bytes fill a 1000-byte buffer forty times over, and the result is counted in items
    // of four bytes, hence 10000.
    dos_stream* s = dos_fopen("BIG.BIN", "wb", 1000);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dos_fwrite(bytes.data(), 4, 10000, s), 10000u);
    EXPECT_EQ(dos_ftell(s), 40000);
    EXPECT_EQ(dos_fclose(s), 0);
    EXPECT_EQ(get("c/BIG.BIN"), bytes);

    s = dos_fopen("BIG.BIN", "rb", 100000);  // more than the fixed maximum
    ASSERT_NE(s, nullptr);
    std::string back(bytes.size(), '\0');
    EXPECT_EQ(dos_fread(back.data(), 1, back.size(), s), back.size());
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(dos_fclose(s), 0);
}

// Covers the limit on open streams, the mode strings that are refused, and calls on streams that
// are closed, null or opened for the other direction.
TEST_F(dos_files_test, stream_pool_modes_and_misuse) {
    put("c/Plain.txt", "P");
    std::vector<dos_stream*> open;
    for (int i = 0; i < dos_stream_count; ++i) {
        dos_stream* s = dos_fopen("PLAIN.TXT", "r");
        ASSERT_NE(s, nullptr);
        open.push_back(s);
    }
    EXPECT_EQ(dos_fopen("PLAIN.TXT", "r"), nullptr);
    EXPECT_EQ(dos_last_error(), 4);
    // The pool has to be free again before the bad modes are tried, so that error 12 can be told
    // from the 4 of a full pool.
    for (dos_stream* s : open) EXPECT_EQ(dos_fclose(s), 0);

    // Refused are an empty or unknown mode, append, a second access letter, and a repeated or
    // conflicting modifier. PLAIN.TXT exists, so the code 12 comes from the mode alone.
    for (const char* bad : {"", "x", "a", "rw", "rbt", "r++", "wbb"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(dos_fopen("PLAIN.TXT", bad), nullptr);
        EXPECT_EQ(dos_last_error(), 12);
    }
    EXPECT_EQ(dos_fopen("PLAIN.TXT", nullptr), nullptr);
    EXPECT_EQ(dos_fopen("NONE.TXT", "r"), nullptr);
    EXPECT_EQ(dos_last_error(), 2);

    // A stream used after closing, or never opened, fails quietly.
    dos_stream* gone = open[0];
    char line[4];
    EXPECT_EQ(dos_fgetc(gone), dos_eof);
    EXPECT_EQ(dos_fputc('x', gone), dos_eof);
    EXPECT_EQ(dos_fgets(line, sizeof line, gone), nullptr);
    EXPECT_EQ(dos_fclose(gone), dos_eof);
    EXPECT_EQ(dos_ftell(nullptr), -1);
    EXPECT_EQ(dos_fread(line, 1, 1, nullptr), 0u);

    // Reading a stream opened only for writing is an error of that stream.
    dos_stream* out = dos_fopen("NEW.TXT", "wb");
    ASSERT_NE(out, nullptr);
    // dos_eof is returned for an error as well as for the end of the file; dos_ferror and dos_feof
    // tell the two apart. The close still succeeds, as the failed read lost no output.
    EXPECT_EQ(dos_fgetc(out), dos_eof);
    EXPECT_TRUE(dos_ferror(out));
    EXPECT_FALSE(dos_feof(out));
    EXPECT_EQ(dos_fclose(out), 0);
}

// ---- Critical errors ----

struct handler_log {
    std::vector<int> answers;  // the last one repeats
    int calls = 0;
    // The low byte holds the drive counted from A as 0, and bit 8 is set when the operation
    // writes.
    uint16_t device_error = 0;
    uint16_t error_code = 0;
    fs::path make_on_first_call;  // a drive directory that appears when asked
};

// Global because the handler is a plain function pointer with no argument through which a test
// could pass its own state.
handler_log handler_state;

// Plays back the prepared answers and records the arguments of the latest call. The index is taken
// before the count goes up, so the first call gets answers[0]; once the list is used up, the last
// entry is returned. The list must therefore hold at least one answer.
int logging_handler(uint16_t device_error, uint16_t error_code) {
    handler_log& log = handler_state;
    const size_t at = static_cast<size_t>(log.calls);
    ++log.calls;
    log.device_error = device_error;
    log.error_code = error_code;
    if (!log.make_on_first_call.empty() && log.calls == 1) {
        fs::create_directories(log.make_on_first_call);
        std::ofstream(log.make_on_first_call / "PIC.DPI") << "FORM";
    }
    return at < log.answers.size() ? log.answers[at] : log.answers.back();
}

// Clears the whole log before installing the handler, so that calls and arguments from an earlier
// case are not counted in the next.
void start_log(std::vector<int> answers, fs::path make_on_first_call = {}) {
    handler_state = handler_log{};
    handler_state.answers = std::move(answers);
    handler_state.make_on_first_call = std::move(make_on_first_call);
    dos_set_critical_handler(logging_handler);
}

TEST_F(dos_files_test, missing_drive_directory_asks_the_handler_per_answer) {
    // Mapping a drive to a directory that does not exist succeeds; the absence is noticed when the
    // drive is used.
    ASSERT_TRUE(dos_map_drive('E', (base / "missing").c_str()));
    struct answer_case {
        const char* what;
        std::vector<int> answers;
        int calls;
    };
    // The answer 1 means retry and 3 means fail. With {1, 1, 3} the handler is asked three times:
    // two retries and the final failure. A handler that keeps answering 1 is cut off after
    // dos_max_retries calls, so the open cannot hang.
    const answer_case cases[] = {
        {"retry twice, then fail", {1, 1, 3}, 3},
        {"fail at once", {3}, 1},
        {"abort counts as fail", {2}, 1},
        {"ignore counts as fail", {0}, 1},
        {"retry forever is bounded", {1}, dos_max_retries},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended with the drive given up, yet this one expects to be asked again,
        // so it relies on installing a handler to lift that state.
        start_log(c.answers);
        EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
        EXPECT_EQ(dos_last_error(), 0x53);
        EXPECT_EQ(handler_state.calls, c.calls);
        EXPECT_EQ(handler_state.device_error & 0xFF, 'E' - 'A');
        EXPECT_EQ(handler_state.error_code & 0xFF, dos_critical_drive_not_ready);
    }
    // With no handler installed, nobody is asked and the open fails with the same code.
    dos_set_critical_handler(nullptr);
    EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(dos_last_error(), 0x53);
}

TEST_F(dos_files_test, every_drive_access_goes_through_the_handler) {
    ASSERT_TRUE(dos_map_drive('E', (base / "missing").c_str()));
    struct operation {
        const char* what;
        // Each entry hides its own way of reporting failure: -1, null, false, or the code itself
        // for dos_find_first. The checks on the error code and the handler's arguments can then be
        // shared.
        std::function<bool()> fails;
        bool writes;
    };
    const operation operations[] = {
        {"open", [] { return dos_open("E:\\PIC.DPI", 0) == -1; }, false},
        {"open to write", [] { return dos_open("E:\\PIC.DPI", 1) == -1; }, true},
        {"create", [] { return dos_create("E:\\PIC.DPI") == -1; }, true},
        {"delete", [] { return dos_delete("E:\\PIC.DPI") == -1; }, true},
        {"rename", [] { return dos_rename("E:\\A", "E:\\B") == -1; }, true},
        {"fopen", [] { return dos_fopen("E:\\PIC.DPI", "rb") == nullptr; }, false},
        {"change directory", [] { return !dos_change_directory("E:\\ART"); }, false},
        {"find first",
         [] {
             dos_find_data found;
             return dos_find_first("E:\\*.*", 0x10, &found) == 0x53;
         },
         false},
    };
    for (const operation& op : operations) {
        SCOPED_TRACE(op.what);
        // Every operation gets two retries before the failure, so the three calls expected below
        // prove that it goes round the retry loop and does not merely report once.
        start_log({1, 1, 3});
        EXPECT_TRUE(op.fails());
        EXPECT_EQ(dos_last_error(), 0x53);
        EXPECT_EQ(handler_state.calls, 3);
        EXPECT_EQ(handler_state.device_error & 0xFF, 'E' - 'A');
        // Opening for write access, creating, deleting and renaming count as writes; opening to
        // read, changing directory and searching count as reads.
        EXPECT_EQ((handler_state.device_error >> 8) & 1, op.writes ? 1 : 0);
        EXPECT_EQ(handler_state.error_code & 0xFF, dos_critical_drive_not_ready);
    }
}

// Once the handler has answered fail, further calls on that drive fail without asking again, which
// spares the user a question for every file. The state is kept per drive and ends at
// dos_input_read. The running call count shows each step: 1 for E:, 2 with F:, 3 and 4 after a
// read, 6 and 7 after later ones.
TEST_F(dos_files_test, a_drive_given_up_fails_at_once_until_input_is_read) {
    ASSERT_TRUE(dos_map_drive('E', (base / "missing").c_str()));
    start_log({3});
    dos_find_data found;
    EXPECT_EQ(dos_find_first("E:\\*.*", 0x10, &found), 0x53);
    EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(dos_last_error(), 0x53);
    EXPECT_EQ(dos_create("E:\\PIC.DPI"), -1);
    EXPECT_EQ(handler_state.calls, 1);
    // Another drive is asked about as before.
    ASSERT_TRUE(dos_map_drive('F', (base / "missing").c_str()));
    EXPECT_EQ(dos_open("F:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(handler_state.calls, 2);
    dos_input_read();
    EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(handler_state.calls, 3);
    // Every drive given up is asked again, and again after each read.
    EXPECT_EQ(dos_open("F:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(handler_state.calls, 4);
    // Two reads in a row have the effect of one: F: and E: are each asked once more, which takes
    // the count from 4 to 6.
    dos_input_read();
    dos_input_read();
    EXPECT_EQ(dos_open("F:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(handler_state.calls, 6);
    dos_input_read();
    EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(handler_state.calls, 7);
}

// The handler itself creates the directory and the file before it answers retry, as if a disk had
// been put in. The open must look at the drive afresh after the answer, and then succeeds with a
// single call to the handler.
TEST_F(dos_files_test, retry_succeeds_once_the_drive_is_ready) {
    ASSERT_TRUE(dos_map_drive('E', (base / "missing").c_str()));
    start_log({1}, base / "missing");
    const int h = dos_open("E:\\PIC.DPI", dos_open_read);
    ASSERT_GE(h, dos_first_handle);
    EXPECT_EQ(handler_state.calls, 1);
    char text[4];
    EXPECT_EQ(dos_read(h, text, 4), 4);
    EXPECT_EQ(std::string(text, 4), "FORM");
    EXPECT_EQ(dos_close(h), 0);
}

// The path exists but is not a directory, so checking for existence alone would let the drive
// pass. It must be reported as not ready, just like a missing one.
TEST_F(dos_files_test, a_file_as_drive_directory_is_not_ready) {
    put("c/plain", "x");
    ASSERT_TRUE(dos_map_drive('E', (base / "c/plain").c_str()));
    start_log({3});
    EXPECT_EQ(dos_open("E:\\PIC.DPI", dos_open_read), -1);
    EXPECT_EQ(handler_state.calls, 1);
    EXPECT_EQ(handler_state.error_code & 0xFF, dos_critical_drive_not_ready);
}

}  // namespace
