/*
 * Walks one host directory as a DOS find-first and find-next search. dos_find_first checks the
 * pattern, stores it with its drive and directory in the caller's record and runs advance;
 * dos_find_next runs advance again on the same record. advance resolves the stored pattern anew,
 * gets a sorted reading from reading_for and moves past the last name given until an entry passes
 * the filters. The readings are a small cache shared by all searches: a record holds only an id,
 * so losing a reading costs another read of the directory, not the search's place.
 */
#include "platform/dos/dos_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/dos/dos_short_names.h"

namespace {

constexpr uint32_t search_magic = 0x5A505346;  // "ZPSF"

enum : uint8_t { phase_dot = 0, phase_dot_dot = 1, phase_names = 2, phase_done = 3 };

struct candidate {
    char name[dos_name_room];       // DOS name
    char host[dos_host_name_room];  // the host entry a look-up of that name opens
};

// One reading of a host directory: its DOS names in byte order, each with the
// host entry a look-up of that name opens. A search reads its directory once
// and walks the reading, unless the directory changes meanwhile.
struct reading {
    uint32_t id = 0;  // 0: free
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified = {};
    timespec changed = {};
    // The value of change_generation when the directory was read.
    uint64_t generation = 0;
    uint64_t used = 0;
    std::vector<candidate> names;
};

constexpr int reading_count = 4;  // searches that interleave keep their readings
reading readings[reading_count];
uint32_t last_reading_id = 0;
uint64_t change_generation = 0;
uint64_t reading_uses = 0;
int readings_made = 0;

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Device and inode show that this is the same directory, the two times that the host has not
// changed it. Timestamps can be too coarse to tell two quick changes apart, so the program's own
// changes are counted too; that count is global, and one change anywhere makes every reading
// stale.
bool still_true(const reading& r, const struct stat& st) {
    return r.id != 0 && r.device == st.st_dev && r.inode == st.st_ino &&
           same_time(r.modified, st.st_mtim) && same_time(r.changed, st.st_ctim) &&
           r.generation == change_generation;
}

// Among host names of one DOS name the exact one wins, then the first in byte
// order, as look-ups choose.
bool comes_first(const candidate& a, const candidate& b) {
    const int by_name = std::strcmp(a.name, b.name);
    if (by_name != 0) return by_name < 0;
    const bool a_exact = std::strcmp(a.host, a.name) == 0;
    const bool b_exact = std::strcmp(b.host, b.name) == 0;
    if (a_exact != b_exact) return a_exact;
    return std::strcmp(a.host, b.host) < 0;
}

int read_directory(const dos_path_info& path, const struct stat& st, reading& r) {
    std::vector<dos_named_entry> entries;
    const int code = dos_read_names(path.directory_fd, path.drive, entries);
    if (code != dos_ok) return code;
    ++readings_made;
    r.names.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        std::strcpy(r.names[k].name, entries[k].name);
        std::strcpy(r.names[k].host, entries[k].host);
    }
    // Host entries of one DOS name end up side by side with the preferred one first, which is the
    // one unique keeps: of CAT.DPI and cat.dpi, CAT.DPI stays. The search in advance also needs
    // this order.
    std::sort(r.names.begin(), r.names.end(), comes_first);
    const auto end = std::unique(
        r.names.begin(), r.names.end(),
        [](const candidate& a, const candidate& b) { return std::strcmp(a.name, b.name) == 0; });
    r.names.erase(end, r.names.end());
    // An id of 0 means free, so the counter steps over it when it wraps.
    r.id = ++last_reading_id == 0 ? ++last_reading_id : last_reading_id;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    r.modified = st.st_mtim;
    r.changed = st.st_ctim;
    r.generation = change_generation;
    return dos_ok;
}

// The reading a search walks: its own while the directory is as it was, else
// a new one, in the place used longest ago.
int reading_for(const dos_path_info& path, dos_find_state& state, const reading** out) {
    struct stat st;
    if (fstat(path.directory_fd, &st) != 0) {
        return dos_code_for_errno(errno, dos_transfer::read, path.drive, dos_error_path_not_found);
    }
    reading* oldest = &readings[0];
    for (reading& r : readings) {
        if (state.reading != 0 && r.id == state.reading && still_true(r, st)) {
            r.used = ++reading_uses;
            *out = &r;
            return dos_ok;
        }
        if (r.used < oldest->used) oldest = &r;
    }
    // Marked free first, so the place stays free if the read fails. The search that used it finds
    // its id no longer matches and reads the directory again.
    oldest->id = 0;
    const int code = read_directory(path, st, *oldest);
    if (code != dos_ok) return code;
    oldest->used = ++reading_uses;
    state.reading = oldest->id;
    *out = oldest;
    return dos_ok;
}

int32_t clamp_size(off_t size) {
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

void give(dos_find_data* found, const char* name, uint8_t attributes, int32_t size) {
    std::strcpy(found->name, name);
    found->attributes = attributes;
    found->size = size;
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
    // Resolved on every call because the record keeps no open directory, only text. A device fault
    // returns with the phase unchanged, so a retry resumes at the same place.
    const int code = dos_parse_path(state.pattern, dos_lookup::pattern, &path);
    if (dos_is_device_fault(code)) return code;
    // A directory that has gone since the last call ends the search quietly.
    if (code != dos_ok) {
        state.phase = phase_done;
        return dos_error_no_more_files;
    }
    char pattern11[11];
    dos_spread_name(path.name, pattern11);
    const bool directories = (state.mask & dos_attribute_directory) != 0;
    while (state.phase == phase_dot || state.phase == phase_dot_dot) {
        const char* dots = state.phase == phase_dot ? "." : "..";
        // Moves on before the entry is given, so the next call does not give it again; phase_names
        // follows phase_dot_dot.
        ++state.phase;
        if (!path.at_root && directories && dos_name_matches(pattern11, dots)) {
            give(found, dots, dos_attribute_directory, 0);
            return dos_ok;
        }
    }
    const reading* r = nullptr;
    const int listed = reading_for(path, state, &r);
    if (dos_is_device_fault(listed)) return listed;
    if (listed == dos_ok) {
        // The first name after the last one given.
        auto at = std::upper_bound(
            r->names.begin(), r->names.end(), state.last,
            [](const char* last, const candidate& c) { return std::strcmp(last, c.name) < 0; });
        for (; at != r->names.end(); ++at) {
            const candidate& c = *at;
            // Recorded before the filters, so names passed over are not looked at again. The place
            // is a name and not an index, so it survives a new reading: after BAT.DPI the search
            // goes on at the first name above it, even if BAT.DPI has been deleted.
            std::strcpy(state.last, c.name);
            if (c.name[0] == '.' && (state.mask & dos_attribute_hidden) == 0) continue;
            if (!dos_name_matches(pattern11, c.name)) continue;
            uint8_t attributes = 0;
            int32_t size = 0;
            // Comes last because it asks the host about the entry, while the tests above need only
            // the name.
            if (describe(path, c, state.mask, &attributes, &size)) {
                give(found, c.name, attributes, size);
                return dos_ok;
            }
        }
    }
    // Also reached when the directory cannot be read for a reason other than a device fault.
    state.phase = phase_done;
    return dos_error_no_more_files;
}

// The record is the caller's memory and may never have been filled by dos_find_first, so both
// strings must be shown to end before they are used.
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
    // Cleared first, so that dos_find_next refuses the record if the pattern is turned down below.
    found->search.magic = 0;
    dos_path_info path;
    int code = dos_with_retries(
        dos_transfer::read, [&] { return dos_parse_path(pattern, dos_lookup::pattern, &path); });
    if (code != dos_ok) return finish(code);
    if (path.name[0] == '\0') return finish(dos_error_path_not_found);
    dos_find_state& state = found->search;
    // The full path is stored, so a later change of drive or directory does not move the search.
    // Drive 2, directory ART and name *.DPI give C:\ART\*.DPI; at the root the second backslash is
    // left out.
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
    state.reading = 0;  // a new search reads its directory afresh
    code = dos_with_retries(dos_transfer::read, [&] { return advance(found); });
    // advance reports an empty result as 18, which a first call has to give as 2.
    if (code == dos_error_no_more_files) code = dos_error_file_not_found;
    return finish(code);
}

int dos_directory_readings() {
    return readings_made;
}

void dos_note_directory_change() {
    ++change_generation;
}

int dos_find_next(dos_find_data* found) {
    if (found == nullptr || !state_is_sound(found->search)) {
        return finish(dos_error_no_more_files);
    }
    return finish(dos_with_retries(dos_transfer::read, [&] { return advance(found); }));
}
