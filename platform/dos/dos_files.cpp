/*
 * Provides file handles, and the delete, rename and replace calls, on top of host descriptors. A
 * call that takes a path first counts itself through service_fails, then makes its attempt inside
 * dos_with_retries: the attempt resolves the DOS name, checks the entry and acts on it. An opened
 * descriptor goes into a slot of the handles table, where read, write, seek and close find it by
 * handle number. Failed services leave through dos_fail, which sets the last error and gives -1.
 * Calls that change a directory tell the directory searches first, so that these read it again.
 */
#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/dos/dos_paths.h"

namespace {

// access is the mode that dos_read and dos_write check; drive is kept so that a later I/O error
// can name its drive to the critical-error handler.
struct handle_slot {
    int fd;  // -1 when free
    int access;
    int drive;
};

handle_slot handles[dos_handle_count] = {};
bool handles_ready = false;

// The table starts zeroed, and 0 is a valid host descriptor, so without this every slot would seem
// open. Whatever looks at the table must call this first, directly or through slot_of or
// free_slot.
void prepare_handles() {
    if (handles_ready) return;
    for (handle_slot& slot : handles) slot.fd = -1;
    handles_ready = true;
}

handle_slot* slot_of(int handle) {
    prepare_handles();
    const int index = handle - dos_first_handle;
    if (index < 0 || index >= dos_handle_count || handles[index].fd < 0) return nullptr;
    return &handles[index];
}

// The lowest free slot is given, so the number of a closed handle is soon used again and an old
// copy of it may then name another file.
int free_slot() {
    prepare_handles();
    for (int i = 0; i < dos_handle_count; ++i) {
        if (handles[i].fd < 0) return i;
    }
    return -1;
}

// Pipes and sockets would block or never end; only files and devices are opened.
bool openable(const struct stat& st) {
    return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
}

// Opens the entry a resolved path leads to, never following a link put
// there since, and never blocking on a pipe; only files and devices stay open.
int open_host(const dos_path_info& path, int flags, dos_transfer transfer, int* fd) {
    *fd = openat(path.directory_fd, path.host_name,
                 flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0666);
    // For a creating open, ENOENT means that the directory is missing, hence path not found. A
    // link at this name fails with ELOOP, which gives the same code.
    if (*fd < 0) return dos_code_for_errno(errno, transfer, path.drive, dos_error_path_not_found);
    struct stat st;
    // The callers checked a name; this checks what was really opened, which may have been put
    // there in between.
    if (fstat(*fd, &st) != 0 || !openable(st)) {
        close(*fd);
        *fd = -1;
        return dos_error_access_denied;
    }
    // O_NONBLOCK was for the open alone; left set, a read from a device could fail with EAGAIN
    // instead of waiting.
    fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
    return dos_ok;
}

// The entry a resolved path leads to, not followed further.
int stat_host(const dos_path_info& path, dos_transfer transfer, struct stat* st) {
    if (fstatat(path.directory_fd, path.host_name, st, AT_SYMLINK_NOFOLLOW) == 0) return dos_ok;
    return dos_code_for_errno(errno, transfer, path.drive, dos_error_file_not_found);
}

bool read_only(const dos_path_info& path, const struct stat& st) {
    return dos_entry_is_read_only(path.directory_fd, path.host_name, st);
}

// One whole try, from resolving the name on, so that after a fault dos_with_retries can start
// afresh. Read-write access counts as a write when a fault is reported.
int attempt_open(const char* name, int access, dos_path_info& path, int* fd) {
    const dos_transfer transfer =
        access == dos_open_read ? dos_transfer::read : dos_transfer::write;
    int code = dos_parse_path(name, dos_lookup::existing, &path);
    if (code != dos_ok) return code;
    struct stat st;
    code = stat_host(path, transfer, &st);
    if (code != dos_ok) return code;
    if (!openable(st)) return dos_error_access_denied;
    if (access != dos_open_read && read_only(path, st)) return dos_error_access_denied;
    const int flags = access == dos_open_read    ? O_RDONLY
                      : access == dos_open_write ? O_WRONLY
                                                 : O_RDWR;
    return open_host(path, flags, transfer, fd);
}

// A free name is opened with O_EXCL, an existing file is emptied. The existing entry is checked
// before the open because O_TRUNC takes effect in the open itself, where the check in open_host
// would come too late.
int attempt_create(const char* name, dos_path_info& path, int* fd) {
    int code = dos_parse_path(name, dos_lookup::create, &path);
    if (code != dos_ok) return code;
    if (!path.exists) {
        // A new name: never follow whatever may appear there meanwhile.
        return open_host(path, O_RDWR | O_CREAT | O_EXCL, dos_transfer::write, fd);
    }
    struct stat st;
    code = stat_host(path, dos_transfer::write, &st);
    if (code != dos_ok) return code;
    if (!openable(st) || read_only(path, st)) return dos_error_access_denied;
    return open_host(path, O_RDWR | O_CREAT | O_TRUNC, dos_transfer::write, fd);
}

int attempt_create_new(const char* name, dos_path_info& path, int* fd) {
    const int code = dos_parse_path(name, dos_lookup::create, &path);
    if (code != dos_ok) return code;
    if (path.exists) return dos_error_file_exists;
    const int result = open_host(path, O_RDWR | O_CREAT | O_EXCL, dos_transfer::write, fd);
    // Someone made it meanwhile.
    if (result != dos_ok && errno == EEXIST) return dos_error_file_exists;
    return result;
}

// Every service is work of the program's, and a test may make it fail.
bool service_fails(dos_service service, int* code) {
    return dos_fault_due(service, code);
}

// From here on the table owns fd, and dos_close or dos_forget_handles closes it.
int take_handle(int index, int fd, int access, int drive) {
    handles[index] = handle_slot{fd, access, drive};
    return index + dos_first_handle;
}

// Reads errno, so no other host call may come between the failed one and this.
int host_error(const handle_slot& slot, dos_transfer transfer) {
    return dos_code_for_errno(errno, transfer, slot.drive, dos_error_access_denied);
}

// The two ends of a rename, on one drive.
int attempt_pair(const char* from, const char* to, dos_path_info& source, dos_path_info& target) {
    int code = dos_parse_path(from, dos_lookup::existing, &source);
    if (code != dos_ok) return code;
    code = dos_parse_path(to, dos_lookup::create, &target);
    if (code == dos_error_file_not_found) code = dos_error_path_not_found;
    if (code != dos_ok) return code;
    // The DOS letters decide: two drives on one host file system are still two devices.
    if (source.drive != target.drive) return dos_error_not_same_device;
    return dos_ok;
}

// A rename moves the entries themselves: a link is renamed, not its target.
// Without `replace`, a name someone made meanwhile is not replaced either.
int rename_host(const dos_path_info& source, const dos_path_info& target, bool replace) {
    int result = -1;
#ifdef RENAME_NOREPLACE
    if (!replace) {
        result = renameat2(source.entry_fd, source.entry_name, target.entry_fd, target.entry_name,
                           RENAME_NOREPLACE);
    }
#else
    // A C library without renameat2 (the browser's) renames as a host without it would.
    errno = ENOSYS;
#endif
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a host without the
    // call; the plain rename then relies on the look dos_rename took at the target. Another
    // failure stands: EEXIST, for a name made meanwhile, becomes access denied.
    if (replace || (result != 0 && (errno == EINVAL || errno == ENOSYS))) {
        result = renameat(source.entry_fd, source.entry_name, target.entry_fd, target.entry_name);
    }
    if (result == 0) return dos_ok;
    return dos_code_for_errno(errno, dos_transfer::write, source.drive, dos_error_file_not_found);
}

}  // namespace

int dos_handles_open() {
    prepare_handles();
    int open = 0;
    for (const handle_slot& slot : handles) open += slot.fd >= 0;
    return open;
}

int dos_open(const char* path, int access) {
    // Asked before anything else, so a call is counted even when it goes on to fail for its
    // arguments.
    if (int code = 0; service_fails(dos_service::open, &code)) {
        return dos_fail(code);
    }
    const int index = free_slot();
    if (index < 0) return dos_fail(dos_error_too_many_open_files);
    // The low three bits hold the access; DOS keeps its sharing bits above them, and these are
    // ignored, so 0x42 opens as 2.
    const int mode = access & 0x07;
    if (mode > dos_open_read_write) return dos_fail(dos_error_invalid_access);
    dos_path_info info;
    int fd = -1;
    const dos_transfer transfer = mode == dos_open_read ? dos_transfer::read : dos_transfer::write;
    const int code =
        dos_with_retries(transfer, [&] { return attempt_open(path, mode, info, &fd); });
    if (code != dos_ok) return dos_fail(code);
    return take_handle(index, fd, mode, info.drive);
}

namespace {

// Creation with one of the two attempts: truncate an existing file, or
// refuse one.
int create_with(const char* path, int (*attempt)(const char*, dos_path_info&, int*)) {
    // Noted before anything can fail: a create that comes to nothing costs a search one more
    // reading, while a missed change could leave it with an old one.
    dos_note_directory_change();
    if (int code = 0; service_fails(dos_service::create, &code)) {
        return dos_fail(code);
    }
    // Looked for before the attempt, so that a full table neither creates nor empties a file.
    const int index = free_slot();
    if (index < 0) return dos_fail(dos_error_too_many_open_files);
    dos_path_info info;
    int fd = -1;
    const int code =
        dos_with_retries(dos_transfer::write, [&] { return attempt(path, info, &fd); });
    if (code != dos_ok) return dos_fail(code);
    return take_handle(index, fd, dos_open_read_write, info.drive);
}

}  // namespace

int dos_create(const char* path) {
    return create_with(path, attempt_create);
}

int dos_create_new(const char* path) {
    return create_with(path, attempt_create_new);
}

int32_t dos_read(int handle, void* buffer, int32_t count) {
    if (int code = 0; service_fails(dos_service::read, &code)) {
        return dos_fail(code);
    }
    handle_slot* slot = slot_of(handle);
    if (slot == nullptr) return dos_fail(dos_error_invalid_handle);
    if (slot->access == dos_open_write) return dos_fail(dos_error_access_denied);
    if (count < 0 || (buffer == nullptr && count > 0)) {
        return dos_fail(dos_error_invalid_function);
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    int32_t total = 0;
    int retries = 0;
    while (total < count) {
        // The host may give less than was asked for, so the loop runs until count is reached or a
        // result of 0 marks the end. Asked for 100 bytes with 60 left, it gets 60, then 0, and
        // returns 60.
        const ssize_t got = read(slot->fd, bytes + total, static_cast<size_t>(count - total));
        if (got > 0) {
            total += static_cast<int32_t>(got);
            continue;
        }
        if (got == 0) break;
        if (errno == EINTR) continue;
        int code = host_error(*slot, dos_transfer::read);
        if (dos_is_device_fault(code)) {
            // A retry goes on at total, so the bytes already read are kept.
            if (dos_retry_after_fault(code, dos_transfer::read, &retries)) continue;
            code = dos_error_fail_on_int24;
        }
        return dos_fail(code);
    }
    return total;
}

int32_t dos_write(int handle, const void* buffer, int32_t count) {
    if (int code = 0; service_fails(dos_service::write, &code)) {
        return dos_fail(code);
    }
    handle_slot* slot = slot_of(handle);
    if (slot == nullptr) return dos_fail(dos_error_invalid_handle);
    if (slot->access == dos_open_read) return dos_fail(dos_error_access_denied);
    if (count < 0 || (buffer == nullptr && count > 0)) {
        return dos_fail(dos_error_invalid_function);
    }
    int retries = 0;
    // As on DOS, writing zero bytes sets the file's length to the current position: at 100, a file
    // of 300 bytes is cut to 100 and one of 40 grows to 100.
    if (count == 0) {
        for (;;) {
            const off_t here = lseek(slot->fd, 0, SEEK_CUR);
            if (here >= 0 && ftruncate(slot->fd, here) == 0) return 0;
            int code = host_error(*slot, dos_transfer::write);
            if (dos_is_device_fault(code)) {
                if (dos_retry_after_fault(code, dos_transfer::write, &retries)) continue;
                code = dos_error_fail_on_int24;
            }
            return dos_fail(code);
        }
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const ssize_t put = write(slot->fd, bytes + total, static_cast<size_t>(count - total));
        if (put > 0) {
            total += static_cast<int32_t>(put);
            continue;
        }
        // errno speaks only for a negative result, so a result of 0 goes on to the full-disk test.
        // EFBIG can get there because dos_reset ignores SIGXFSZ, which by default would end the
        // program.
        if (put < 0 && errno == EINTR) continue;
        // A full disk is no error on DOS: the count written tells.
        if (put == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
        int code = host_error(*slot, dos_transfer::write);
        if (dos_is_device_fault(code)) {
            if (dos_retry_after_fault(code, dos_transfer::write, &retries)) continue;
            code = dos_error_fail_on_int24;
        }
        return dos_fail(code);
    }
    // May be less than count with no error set, so the caller must compare the two.
    return total;
}

int32_t dos_seek(int handle, int32_t offset, int whence) {
    if (int code = 0; service_fails(dos_service::seek, &code)) {
        return dos_fail(code);
    }
    handle_slot* slot = slot_of(handle);
    if (slot == nullptr) return dos_fail(dos_error_invalid_handle);
    if (whence < dos_seek_start || whence > dos_seek_end) {
        return dos_fail(dos_error_invalid_function);
    }
    const int host_whence = whence == dos_seek_start     ? SEEK_SET
                            : whence == dos_seek_current ? SEEK_CUR
                                                         : SEEK_END;
    // Kept so that a seek too far for the 32-bit result can be undone: from 2147483647 an offset
    // of 1 lands on 2147483648, the old position is restored and the call fails.
    const off_t before = lseek(slot->fd, 0, SEEK_CUR);
    const off_t after = lseek(slot->fd, offset, host_whence);
    if (after < 0) return dos_fail(dos_error_invalid_function);
    if (after > INT32_MAX) {
        lseek(slot->fd, before, SEEK_SET);
        return dos_fail(dos_error_invalid_function);
    }
    return static_cast<int32_t>(after);
}

int32_t dos_tell(int handle) {
    // Counts as a seek, so a fault armed for that service can strike here too.
    return dos_seek(handle, 0, dos_seek_current);
}

int dos_close(int handle) {
    if (int code = 0; service_fails(dos_service::close, &code)) {
        // The handle is gone all the same, as after a failed host close.
        if (handle_slot* slot = slot_of(handle)) {
            close(slot->fd);
            slot->fd = -1;
        }
        return dos_fail(code);
    }
    handle_slot* slot = slot_of(handle);
    if (slot == nullptr) return dos_fail(dos_error_invalid_handle);
    const int fd = slot->fd;
    // Freed before the host close, so the handle is gone whatever that returns. EINTR is not taken
    // as a failure: on Linux the descriptor is closed by then, and a second close could hit
    // another file.
    slot->fd = -1;
    if (close(fd) != 0 && errno != EINTR) return dos_fail(dos_error_access_denied);
    return 0;
}

int dos_delete(const char* path) {
    dos_note_directory_change();
    if (int code = 0; service_fails(dos_service::remove, &code)) {
        return dos_fail(code);
    }
    dos_path_info info;
    const int code = dos_with_retries(dos_transfer::write, [&] {
        int result = dos_parse_path(path, dos_lookup::existing, &info);
        if (result != dos_ok) return result;
        struct stat st;
        result = stat_host(info, dos_transfer::write, &st);
        if (result != dos_ok) return result;
        // The host lets a read-only file be unlinked when its directory is writable, so the DOS
        // rule has to be applied here.
        if (S_ISDIR(st.st_mode) || read_only(info, st)) {
            // The casts are needed because the lambda's return type is deduced, and every return
            // must then have the same type.
            return static_cast<int>(dos_error_access_denied);
        }
        // The entry itself goes: a link, not what it leads to.
        if (unlinkat(info.entry_fd, info.entry_name, 0) == 0) return static_cast<int>(dos_ok);
        return dos_code_for_errno(errno, dos_transfer::write, info.drive, dos_error_file_not_found);
    });
    return code == dos_ok ? 0 : dos_fail(code);
}

int dos_rename(const char* from, const char* to) {
    dos_note_directory_change();
    if (int code = 0; service_fails(dos_service::rename, &code)) {
        return dos_fail(code);
    }
    dos_path_info source;
    dos_path_info target;
    const int code = dos_with_retries(dos_transfer::write, [&] {
        const int result = attempt_pair(from, to, source, target);
        if (result != dos_ok) return result;
        struct stat st;
        // A taken name is refused. target.exists is what the look-up found; fstatat looks at the
        // entry itself, so a link that holds the name counts wherever it leads.
        if (target.exists ||
            fstatat(target.entry_fd, target.entry_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            return static_cast<int>(dos_error_access_denied);
        }
        return rename_host(source, target, false);
    });
    return code == dos_ok ? 0 : dos_fail(code);
}

// Unlike dos_rename, this puts the source in the place of an existing target. The host rename
// swaps the entry in one step, so whoever opens the name finds the old file or the new one.
int dos_replace(const char* from, const char* to) {
    dos_note_directory_change();
    if (int code = 0; service_fails(dos_service::rename, &code)) {
        return dos_fail(code);
    }
    dos_path_info source;
    dos_path_info target;
    const int code = dos_with_retries(dos_transfer::write, [&] {
        const int result = attempt_pair(from, to, source, target);
        if (result != dos_ok) return result;
        struct stat st;
        // A directory can be renamed by dos_rename but is refused as a source here.
        if (stat_host(source, dos_transfer::write, &st) != dos_ok || S_ISDIR(st.st_mode)) {
            return static_cast<int>(dos_error_access_denied);
        }
        // Only a plain file is replaced: never a directory or a device.
        if (target.exists && (stat_host(target, dos_transfer::write, &st) != dos_ok ||
                              !S_ISREG(st.st_mode) || read_only(target, st))) {
            return static_cast<int>(dos_error_access_denied);
        }
        return rename_host(source, target, true);
    });
    return code == dos_ok ? 0 : dos_fail(code);
}

bool dos_names_device(const char* path) {
    // Makes a single try outside dos_with_retries, so a device fault is simply answered with
    // false.
    dos_path_info info;
    if (dos_parse_path(path, dos_lookup::existing, &info) != dos_ok) return false;
    struct stat st;
    return stat_host(info, dos_transfer::other, &st) == dos_ok &&
           (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

int dos_take_host_handle(int fd, int drive) {
    const int index = free_slot();
    // Without a slot, fd is neither kept nor closed: it stays the caller's, and the last error is
    // not set.
    if (index < 0) return -1;
    return take_handle(index, fd, dos_open_read_write, drive);
}

// The descriptor is only lent. Closed elsewhere, it would leave the slot with a number that the
// host may give to another file.
int dos_host_fd(int handle) {
    const handle_slot* slot = slot_of(handle);
    return slot != nullptr ? slot->fd : -1;
}

void dos_forget_handles() {
    prepare_handles();
    for (handle_slot& slot : handles) {
        if (slot.fd >= 0) close(slot.fd);
        slot.fd = -1;
    }
}
