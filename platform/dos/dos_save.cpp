/*
 * Builds the new version of a file apart from the old one and swaps it in at the end.
 * dos_begin_save resolves the target, has attempt_begin make a file in the same directory and
 * returns a stream on it; dos_end_save flushes and syncs that stream, then place renames the file
 * over the target, or copies it there when the target has several links. Both calls share the one
 * static `save`, which the signal handler reads too, so saves cannot overlap. finish clears up the
 * temporary name, the directory descriptor and the signal handlers.
 */
#include "platform/dos/dos_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"

namespace {

constexpr int temporary_names = 1000;  // ZPSAV000.$$$ to ZPSAV999.$$$
constexpr int temporary_room = 13;
const int cleaned_signals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int cleaned_count = sizeof cleaned_signals / sizeof cleaned_signals[0];

// directory_fd is a descriptor owned by the save and closed by finish. target keeps the DOS path
// as given, because place resolves it a second time before replacing anything.
struct save_in_progress {
    bool active;
    dos_stream* stream;
    int handle;
    int drive;
    int directory_fd;
    char target[dos_path_room];
    char target_name[dos_host_name_room];  // the host entry the target leads to
    // The file's name while it has one; the signal handler removes it.
    char temporary[temporary_room];
    // Nonzero while `temporary` has to be removed from directory_fd; the type lets the handler
    // read and clear it between any two steps of the main code.
    volatile sig_atomic_t named;
    // The actions in force before the save, indexed like cleaned_signals.
    struct sigaction previous[cleaned_count];
};

save_in_progress save = {};

bool unnamed_allowed = true;
// When false, sync_fd skips fsync but still honours an injected sync fault.
bool syncs_on = true;

// Runs inside a signal: only calls that are safe there.
void remove_temporary_and_pass_on(int signal_number) {
    if (save.named != 0) {
        unlinkat(save.directory_fd, save.temporary, 0);
        save.named = 0;
    }
    for (int k = 0; k < cleaned_count; ++k) {
        if (cleaned_signals[k] == signal_number)
            sigaction(signal_number, &save.previous[k], nullptr);
    }
    // The signal is blocked while its handler runs, so the raised one is delivered on return and
    // meets the action just restored.
    raise(signal_number);
}

// Must not run twice without release_signals between: the second call would store our own handler
// as the previous action. dos_begin_save therefore gives up an active save first.
void guard_signals() {
    struct sigaction action = {};
    action.sa_handler = remove_temporary_and_pass_on;
    sigemptyset(&action.sa_mask);
    // All three signals are blocked during the handler, so a second one cannot interrupt the
    // removal.
    for (int k = 0; k < cleaned_count; ++k) sigaddset(&action.sa_mask, cleaned_signals[k]);
    for (int k = 0; k < cleaned_count; ++k) {
        sigaction(cleaned_signals[k], &action, &save.previous[k]);
    }
}

void release_signals() {
    for (int k = 0; k < cleaned_count; ++k) {
        sigaction(cleaned_signals[k], &save.previous[k], nullptr);
    }
}

void temporary_name(int number, char (&out)[temporary_room]) {
    // Unsigned, so that the compiler sees three digits at most.
    std::snprintf(out, sizeof out, "ZPSAV%03u.$$$",
                  static_cast<unsigned>(number) % static_cast<unsigned>(temporary_names));
}

// Whether an entry of this name, in any case, is in the directory.
bool taken_in_any_case(int directory_fd, const char* name) {
    // Opens the directory anew instead of duplicating the descriptor, since a duplicate would
    // share its read position. fdopendir takes the new descriptor over and closedir closes it.
    const int fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) close(fd);
        // A directory that cannot be listed counts as holding the name, so the callers skip it
        // rather than risk a clash.
        return true;
    }
    bool taken = false;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) == 0) {
            taken = true;
            break;
        }
    }
    closedir(dir);
    return taken;
}

// A named file for the save: 0 with the descriptor, or a DOS error code.
int create_named(int directory_fd, int drive, int* fd) {
    for (int n = 0; n < temporary_names; ++n) {
        temporary_name(n, save.temporary);
        // The host may tell "zpsav000.$$$" from "ZPSAV000.$$$", but a DOS look-up does not, so
        // O_EXCL alone would not be enough.
        if (taken_in_any_case(directory_fd, save.temporary)) continue;
        *fd = openat(directory_fd, save.temporary,
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (*fd >= 0) {
            save.named = 1;
            return dos_ok;
        }
        // EEXIST means someone took the name since the listing, and the next number is tried;
        // another error would meet every number alike and ends the search.
        if (errno != EEXIST) {
            return dos_code_for_errno(errno, dos_transfer::write, drive, dos_error_path_not_found);
        }
    }
    return dos_error_file_exists;
}

// Gives the unnamed file a free name of the same directory.
bool name_unnamed(int fd) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    for (int n = 0; n < temporary_names; ++n) {
        temporary_name(n, save.temporary);
        if (taken_in_any_case(save.directory_fd, save.temporary)) continue;
        // Set before the link is made, so that a signal arriving right after it finds a name to
        // remove.
        save.named = 1;
        // The first form can be refused to a process without special rights; the second reaches
        // the same open file through its /proc entry.
        if (linkat(fd, "", save.directory_fd, save.temporary, AT_EMPTY_PATH) == 0 ||
            linkat(AT_FDCWD, proc, save.directory_fd, save.temporary, AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        save.named = 0;
        // errno comes from the second linkat here.
        if (errno != EEXIST) return false;
    }
    return false;
}

void remove_named() {
    if (save.named != 0) unlinkat(save.directory_fd, save.temporary, 0);
    save.named = 0;
}

// The order matters: removing the name needs directory_fd still open, and the signals stay guarded
// until no name is left. The stream and its handle are left to the callers.
void finish() {
    remove_named();
    if (save.directory_fd >= 0) close(save.directory_fd);
    save.directory_fd = -1;
    if (save.active) release_signals();
    save.active = false;
    save.stream = nullptr;
}

// One try at making the new file, repeatable by dos_with_retries. On success `path` holds the
// directory open and *fd is the caller's to close; an existing target must be a regular file that
// is not read-only.
int attempt_begin(const char* target, dos_path_info& path, int* fd) {
    int code = dos_parse_path(target, dos_lookup::create, &path);
    if (code != dos_ok) return code;
    if (path.exists) {
        struct stat st;
        if (fstatat(path.directory_fd, path.host_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || dos_entry_is_read_only(path.directory_fd, path.host_name, st)) {
            return dos_error_access_denied;
        }
    }
    save.named = 0;
    // Where O_TMPFILE fails for whatever reason, the named file is the fallback.
    if (unnamed_allowed) {
        *fd = openat(path.directory_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (*fd >= 0) return dos_ok;
    }
    return create_named(path.directory_fd, path.drive, fd);
}

// EINVAL and EROFS count as success: the host has nothing to sync for such a descriptor.
bool sync_fd(int fd) {
    int code = 0;
    if (dos_fault_due(dos_service::sync, &code)) return false;
    return !syncs_on || fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// The old file's permission bits, owner and group, as far as we may set them.
void take_attributes(int fd, const struct stat& old) {
    // The mask drops the file type and keeps set-id and sticky bits: 0100644 becomes 0644.
    fchmod(fd, old.st_mode & 07777);
    // An owner of -1 leaves the owner unchanged, so the second call still tries for the group
    // alone.
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Ours it stays; the bits above still say who may read it.
    }
    fchmod(fd, old.st_mode & 07777);  // a change of owner may clear set-id bits
}

// Copies the finished file over the old one in place, for a file of several links.
bool rewrite_in_place(int from) {
    const int to = openat(save.directory_fd, save.target_name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (to < 0) return false;
    unsigned char buffer[16384];
    off_t at = 0;
    bool ok = true;
    for (;;) {
        // Reads by offset, which leaves the position of the stream's handle alone. A 40000-byte
        // file goes over in pieces of 16384, 16384 and 7232.
        const ssize_t got = pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // A write may take fewer bytes than asked, so the rest of the piece is offered again from
        // where it stopped.
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = pwrite(to, buffer + put, static_cast<size_t>(got - put), at + put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            put += n;
        }
        if (!ok) break;
        at += got;
    }
    // Cuts off the old tail: 3000 new bytes over an old 5000 leave a file of 3000.
    ok = ok && ftruncate(to, at) == 0 && sync_fd(to);
    // The close stands first so that it happens whatever `ok` says.
    return close(to) == 0 && ok;
}

// Puts the finished, synced file in the target's place. The checks of attempt_begin are made again
// because the target may have changed while the stream was being written.
dos_save_end place(int fd) {
    // The directory the save began in must still be where the name leads.
    dos_path_info path;
    int code = dos_parse_path(save.target, dos_lookup::create, &path);
    struct stat here;
    struct stat there;
    // Device and inode together identify a directory, so one swapped for another under the same
    // name is noticed; the name test catches a target that now leads to a different entry.
    if (code != dos_ok || fstat(save.directory_fd, &here) != 0 ||
        fstat(path.directory_fd, &there) != 0 || here.st_dev != there.st_dev ||
        here.st_ino != there.st_ino || std::strcmp(path.host_name, save.target_name) != 0) {
        return dos_save_end::not_placed;
    }
    struct stat old;
    const bool exists =
        fstatat(save.directory_fd, save.target_name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && (!S_ISREG(old.st_mode) ||
                   dos_entry_is_read_only(save.directory_fd, save.target_name, old))) {
        return dos_save_end::not_placed;
    }
    if (exists) take_attributes(fd, old);
    // A rename would give only this name the new contents and leave the other links on the old
    // file.
    if (exists && old.st_nlink > 1) {
        return rewrite_in_place(fd) ? dos_save_end::placed : dos_save_end::not_placed;
    }
    // An unnamed file needs a name first, as renameat moves directory entries, not descriptors.
    if (save.named == 0 && !name_unnamed(fd)) return dos_save_end::not_placed;
    if (!sync_fd(save.directory_fd)) return dos_save_end::not_closed;
    if (renameat(save.directory_fd, save.temporary, save.directory_fd, save.target_name) != 0) {
        return dos_save_end::not_placed;
    }
    // The temporary name is gone since the rename, so finish must find nothing to remove.
    save.named = 0;
    // The result is ignored: the target already holds the new contents.
    sync_fd(save.directory_fd);
    return dos_save_end::placed;
}

}  // namespace

void dos_use_unnamed_files(bool allowed) {
    unnamed_allowed = allowed;
}

void dos_sync_saves(bool on) {
    syncs_on = on;
}

dos_stream* dos_begin_save(const char* target) {
    dos_note_directory_change();
    if (int code = 0; dos_fault_due(dos_service::create, &code)) {
        dos_set_last_error(code);
        return nullptr;
    }
    if (save.active) dos_forget_save();
    save.directory_fd = -1;
    dos_path_info path;
    int fd = -1;
    guard_signals();
    save.active = true;
    const int code =
        dos_with_retries(dos_transfer::write, [&] { return attempt_begin(target, path, &fd); });
    int handle = -1;
    if (code == dos_ok) {
        // `path` closes its directories when this function returns, so the save needs its own
        // duplicate.
        save.directory_fd = fcntl(path.directory_fd, F_DUPFD_CLOEXEC, 0);
        handle = dos_take_host_handle(fd, path.drive);
    }
    // target has room for 79 characters and the terminator; this test is what bounds the strcpy
    // below.
    if (code != dos_ok || save.directory_fd < 0 || handle < 0 ||
        std::strlen(target) >= sizeof save.target) {
        // Once a handle exists it owns fd, so exactly one of the two closes is made.
        if (handle >= 0) {
            dos_close(handle);
        } else if (fd >= 0) {
            close(fd);
        }
        // The named file is removed by its directory; a failed dup leaves none to find.
        if (save.directory_fd < 0 && save.named != 0 && path.directory_fd >= 0) {
            unlinkat(path.directory_fd, save.temporary, 0);
            save.named = 0;
        }
        finish();
        dos_set_last_error(code != dos_ok ? code : dos_error_too_many_open_files);
        return nullptr;
    }
    std::strcpy(save.target, target);
    std::strcpy(save.target_name, path.host_name);
    save.drive = path.drive;
    save.handle = handle;
    save.stream = dos_stream_on_handle(handle, dos_stream_buffer_max);
    if (save.stream == nullptr) {
        dos_close(handle);
        finish();
        dos_set_last_error(dos_error_too_many_open_files);
        return nullptr;
    }
    return save.stream;
}

dos_save_end dos_end_save(dos_stream* stream, bool written) {
    dos_note_directory_change();
    // Reached for a stream whose save was given up: it is only closed.
    if (!save.active || stream != save.stream) {
        dos_fclose(stream);
        return dos_save_end::not_written;
    }
    dos_save_end end = dos_save_end::not_written;
    if (written) {
        // The flush comes first, since fsync knows nothing of bytes still in the stream's buffer.
        end = dos_fflush(stream) == 0 && sync_fd(dos_host_fd(save.handle))
                  ? dos_save_end::placed
                  : dos_save_end::not_closed;
        if (end == dos_save_end::placed) {
            int code = 0;
            if (dos_fault_due(dos_service::rename, &code)) {
                dos_set_last_error(code);
                end = dos_save_end::not_placed;
            } else {
                end = place(dos_host_fd(save.handle));
            }
        }
    }
    // Written, synced and in place: a failing close cannot lose it now.
    dos_fclose(stream);
    finish();
    return end;
}

// Leaves the stream open; a later dos_end_save on it closes it and answers not_written.
void dos_forget_save() {
    if (!save.active) return;
    finish();
}
