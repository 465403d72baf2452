/*
 * Keeps the table that maps 26 drive letters to host directories, with a current directory for
 * each drive and one current drive. The functions reach the table through drives(), which runs
 * dos_reset on first use. dos_reset also puts the streams, handles, saves and injected faults of
 * the other DOS services back to their starting state. Drive numbers count from 0 for A, except in
 * dos_current_directory, where 0 means the current drive.
 */
#include "platform/dos/dos_drives.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_save.h"
#include "platform/dos/dos_stream.h"

namespace {

struct drive_entry {
    bool mapped;
    char root[dos_host_path_room];
    char directory[dos_directory_room];
};

struct drive_table {
    bool ready;
    int current;
    drive_entry drives[dos_drive_count];
};

drive_table table;

drive_table& drives() {
    if (!table.ready) dos_reset(nullptr);
    return table;
}

// Relative host directories are taken from where the program was started, once.
bool store_root(drive_entry& entry, const char* host_directory) {
    // The path is built in a local buffer and the entry written only once everything fits, so a
    // failure leaves the entry as it was. Whether the directory exists is not checked.
    char joined[dos_host_path_room];
    const size_t length = std::strlen(host_directory);
    if (host_directory[0] == '/') {
        if (length >= sizeof joined) return false;
        std::memcpy(joined, host_directory, length + 1);
    } else if (std::strcmp(host_directory, ".") == 0) {
        if (getcwd(joined, sizeof joined) == nullptr) return false;
    } else {
        if (getcwd(joined, sizeof joined) == nullptr) return false;
        const size_t base = std::strlen(joined);
        // The 1 is for the slash; the sum must stay below the size to leave room for the
        // terminator.
        if (base + 1 + length >= sizeof joined) return false;
        joined[base] = '/';
        std::memcpy(joined + base + 1, host_directory, length + 1);
    }
    // Trailing slashes go, so "/art/" is kept as "/art", while the test end > 1 lets "/" itself
    // stand.
    size_t end = std::strlen(joined);
    while (end > 1 && joined[end - 1] == '/') joined[--end] = '\0';
    std::memcpy(entry.root, joined, end + 1);
    entry.mapped = true;
    entry.directory[0] = '\0';
    return true;
}

int drive_of_letter(char letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

// The highest mapped letter counts, not how many are mapped: C and H alone give 8, C alone gives
// 5.
int last_drive_count(const drive_table& t) {
    int count = dos_min_last_drive;
    for (int d = 0; d < dos_drive_count; ++d) {
        if (t.drives[d].mapped && d + 1 > count) count = d + 1;
    }
    return count;
}

}  // namespace

void dos_reset(const char* start_directory) {
    // A file-size limit is a full disk, as DOS knew it: the write comes back
    // short and the save says so, rather than the program being stopped.
    signal(SIGXFSZ, SIG_IGN);
    dos_forget_save();
    dos_input_read();
    dos_use_unnamed_files(true);
    dos_sync_saves(true);
    dos_clear_faults();
    dos_forget_streams();
    dos_forget_handles();
    // The table is used directly here, since drives() would call back into this function while
    // ready is false.
    table.ready = true;
    for (drive_entry& entry : table.drives) {
        entry.mapped = false;
        entry.root[0] = '\0';
        entry.directory[0] = '\0';
    }
    table.current = 2;
    const char* start =
        start_directory != nullptr && start_directory[0] != '\0' ? start_directory : ".";
    store_root(table.drives[2], start);
}

bool dos_map_drive(char letter, const char* host_directory) {
    const int drive = drive_of_letter(letter);
    if (drive < 0 || host_directory == nullptr || host_directory[0] == '\0') return false;
    drive_entry& entry = drives().drives[drive];
    drive_entry replacement = entry;
    if (!store_root(replacement, host_directory)) return false;
    entry = replacement;
    return true;
}

int dos_current_drive() {
    return drives().current;
}

int dos_select_drive(int drive) {
    drive_table& t = drives();
    if (drive >= 0 && drive < dos_drive_count && t.drives[drive].mapped) t.current = drive;
    return last_drive_count(t);
}

bool dos_current_directory(int drive, char* out) {
    drive_table& t = drives();
    const int index = drive == 0 ? t.current : drive - 1;
    if (out == nullptr || index < 0 || index >= dos_drive_count || !t.drives[index].mapped) {
        dos_set_last_error(dos_error_invalid_drive);
        return false;
    }
    std::memcpy(out, t.drives[index].directory, std::strlen(t.drives[index].directory) + 1);
    return true;
}

bool dos_change_directory(const char* dos_path) {
    dos_path_info path;
    int code = dos_with_retries(
        dos_transfer::other, [&] { return dos_parse_path(dos_path, dos_lookup::existing, &path); });
    // An existing path may lead to a file, so the resolved entry must be shown to be a directory.
    struct stat st;
    if (code == dos_ok &&
        (fstatat(path.directory_fd, path.host_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISDIR(st.st_mode))) {
        code = dos_error_path_not_found;
    }
    char directory[dos_path_room];
    if (code == dos_ok && !dos_join_directory(path, directory, sizeof directory)) {
        code = dos_error_path_not_found;
    }
    // The look-up calls a missing last part a missing file, but here it is a directory that is
    // missing.
    if (code == dos_error_file_not_found) code = dos_error_path_not_found;
    // dos_current_directory copies into a 64-byte buffer, so a longer directory must not be
    // stored: 63 characters fit, 64 do not.
    if (code == dos_ok && std::strlen(directory) >= dos_directory_room) {
        code = dos_error_path_not_found;
    }
    if (code != dos_ok) {
        dos_set_last_error(code);
        return false;
    }
    drive_entry& entry = drives().drives[path.drive];
    std::memcpy(entry.directory, directory, std::strlen(directory) + 1);
    return true;
}

// The pointer leads into the table itself, so a later dos_map_drive or dos_reset changes the text
// behind it.
const char* dos_drive_root(int drive) {
    drive_table& t = drives();
    if (drive < 0 || drive >= dos_drive_count || !t.drives[drive].mapped) return nullptr;
    return t.drives[drive].root;
}

const char* dos_drive_directory(int drive) {
    drive_table& t = drives();
    if (drive < 0 || drive >= dos_drive_count || !t.drives[drive].mapped) return "";
    return t.drives[drive].directory;
}
