#include "platform/dos/dos_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_critical_error.h"

namespace {

constexpr uint32_t search_magic = 0x5A505346;  // "ZPSF"

enum : uint8_t { phase_dot = 0, phase_dot_dot = 1, phase_names = 2, phase_done = 3 };

// Names are gathered a few at a time, smallest first, so a search needs no memory
// beyond this table however large the directory is.
constexpr int batch_size = 16;

struct candidate {
    char name[dos_name_room];  // DOS name
    char host[dos_name_room];  // the host entry a look-up of that name opens
};

int32_t clamp_size(off_t size) {
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

void give(dos_find_data* found, const char* name, uint8_t attributes, int32_t size) {
    std::strcpy(found->name, name);
    found->attributes = attributes;
    found->size = size;
}

// Keeps the batch sorted and holding the smallest names; among host names of one
// DOS name the exact one wins, then the first in byte order, as look-ups choose.
void offer(candidate* batch, int* count, const char* name, const char* host) {
    int at = 0;
    while (at < *count && std::strcmp(batch[at].name, name) < 0) ++at;
    if (at < *count && std::strcmp(batch[at].name, name) == 0) {
        candidate& same = batch[at];
        const bool held_exact = std::strcmp(same.host, same.name) == 0;
        if (std::strcmp(host, name) == 0 || (!held_exact && std::strcmp(host, same.host) < 0)) {
            std::strcpy(same.host, host);
        }
        return;
    }
    if (at == batch_size) return;
    const int kept = *count < batch_size ? *count : batch_size - 1;
    for (int k = kept; k > at; --k) batch[k] = batch[k - 1];
    std::strcpy(batch[at].name, name);
    std::strcpy(batch[at].host, host);
    if (*count < batch_size) ++*count;
}

// 0 with *count names in the batch, or the code of a directory that cannot be read.
int gather(const dos_path_info& path, const char* pattern11, const dos_find_state& state,
           candidate* batch, int* count) {
    *count = 0;
    const int fd = openat(path.directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        const int error = errno;
        if (fd >= 0) close(fd);
        return dos_code_for_errno(error, dos_transfer::read, path.drive, dos_error_path_not_found);
    }
    char name[dos_name_room];
    while (const dirent* entry = readdir(dir)) {
        if (!dos_name_of_host(entry->d_name, name)) continue;  // also skips . and ..
        if (std::strcmp(name, state.last) <= 0) continue;
        if (name[0] == '.' && (state.mask & dos_attribute_hidden) == 0) continue;
        if (!dos_name_matches(pattern11, name)) continue;
        offer(batch, count, name, entry->d_name);
    }
    closedir(dir);
    return dos_ok;
}

// The attributes of a host entry, or false when it is not to be listed.
bool describe(const dos_path_info& path, const candidate& c, uint8_t mask, uint8_t* attributes,
              int32_t* size) {
    struct stat st;
    bool read_only = false;
    // Links that lead outside the drive, or nowhere, are not listed.
    if (dos_stat_entry(path, c.host, &st, &read_only) != dos_ok) return false;
    const uint8_t hidden = c.name[0] == '.' ? dos_attribute_hidden : 0;
    if (S_ISDIR(st.st_mode)) {
        if ((mask & dos_attribute_directory) == 0) return false;
        *attributes = static_cast<uint8_t>(dos_attribute_directory | hidden);
        *size = 0;
        return true;
    }
    if (!S_ISREG(st.st_mode)) return false;
    const uint8_t protection = read_only ? dos_attribute_read_only : 0;
    *attributes = static_cast<uint8_t>(dos_attribute_archive | hidden | protection);
    *size = clamp_size(st.st_size);
    return true;
}

// 0 with the next entry in found, 18 at the end, or a device fault.
int advance(dos_find_data* found) {
    dos_find_state& state = found->search;
    if (state.phase == phase_done) return dos_error_no_more_files;
    dos_path_info path;
    const int code = dos_parse_path(state.pattern, dos_lookup::pattern, &path);
    if (dos_is_device_fault(code)) return code;
    if (code != dos_ok) {
        state.phase = phase_done;
        return dos_error_no_more_files;
    }
    char pattern11[11];
    dos_spread_name(path.name, pattern11);
    const bool directories = (state.mask & dos_attribute_directory) != 0;
    while (state.phase == phase_dot || state.phase == phase_dot_dot) {
        const char* dots = state.phase == phase_dot ? "." : "..";
        ++state.phase;
        if (!path.at_root && directories && dos_name_matches(pattern11, dots)) {
            give(found, dots, dos_attribute_directory, 0);
            return dos_ok;
        }
    }
    for (;;) {
        candidate batch[batch_size];
        int count = 0;
        const int listed = gather(path, pattern11, state, batch, &count);
        if (dos_is_device_fault(listed)) return listed;
        for (int k = 0; k < count; ++k) {
            std::strcpy(state.last, batch[k].name);
            uint8_t attributes = 0;
            int32_t size = 0;
            if (describe(path, batch[k], state.mask, &attributes, &size)) {
                give(found, batch[k].name, attributes, size);
                return dos_ok;
            }
        }
        if (count < batch_size) break;
    }
    state.phase = phase_done;
    return dos_error_no_more_files;
}

bool state_is_sound(const dos_find_state& state) {
    return state.magic == search_magic && state.phase <= phase_done &&
           std::memchr(state.pattern, '\0', sizeof state.pattern) != nullptr &&
           std::memchr(state.last, '\0', sizeof state.last) != nullptr;
}

int finish(int code) {
    if (code != dos_ok) dos_set_last_error(code);
    return code;
}

}  // namespace

int dos_find_first(const char* pattern, uint8_t attribute_mask, dos_find_data* found) {
    if (found == nullptr) return finish(dos_error_invalid_function);
    found->search.magic = 0;
    dos_path_info path;
    int code = dos_with_retries(
        dos_transfer::read, [&] { return dos_parse_path(pattern, dos_lookup::pattern, &path); });
    if (code != dos_ok) return finish(code);
    if (path.name[0] == '\0') return finish(dos_error_path_not_found);
    dos_find_state& state = found->search;
    const int length =
        std::snprintf(state.pattern, sizeof state.pattern, "%c:\\%s%s%s", 'A' + path.drive,
                      path.directory, path.directory[0] != '\0' ? "\\" : "", path.name);
    if (length < 0 || length >= static_cast<int>(sizeof state.pattern)) {
        return finish(dos_error_path_not_found);
    }
    state.magic = search_magic;
    state.mask = attribute_mask;
    state.phase = phase_dot;
    state.last[0] = '\0';
    code = dos_with_retries(dos_transfer::read, [&] { return advance(found); });
    if (code == dos_error_no_more_files) code = dos_error_file_not_found;
    return finish(code);
}

int dos_find_next(dos_find_data* found) {
    if (found == nullptr || !state_is_sound(found->search)) {
        return finish(dos_error_no_more_files);
    }
    return finish(dos_with_retries(dos_transfer::read, [&] { return advance(found); }));
}
