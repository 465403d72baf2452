// DOS path names over host directories: an optional drive letter, backslashes
// (or slashes), . and .., 8.3 names cut as DOS cuts them and matched against the
// host entries without regard to case, and a fence that keeps every path inside
// the host directory its drive stands for, symbolic links included.
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "platform/dos/dos_drives.h"

constexpr int dos_path_room = 80;        // a full DOS path ("C:\ART\CAT.DPI") and its terminator
constexpr int dos_name_room = 13;        // "FILENAME.EXT" and its terminator
constexpr int dos_host_name_room = 256;  // a host entry name and its terminator

enum class dos_lookup {
    existing,  // every component must exist
    create,    // the last component may be new; a new name keeps the case given
    pattern,   // the last component is a search pattern (* and ?) and is not looked up
};

// A resolved path holds the host directories open: every service names its
// entry relative to them, never by a host path text, so a folder swapped for
// a link in the meantime cannot lead a service outside the drive.
struct dos_path_info {
    int drive;
    char directory[dos_path_room];  // DOS directory of the last component, "ART\OLD"
    char name[dos_name_room];       // last component cut to 8.3, case as given; "" for a root
    bool exists;                    // the last component is an existing host entry
    bool at_root;                   // the last component lies in the drive's root
    int root_fd;                    // the drive's host directory
    // The last component itself, a link left as it is ("." for a directory).
    int entry_fd;
    char entry_name[dos_host_name_room];
    // Where it leads, links inside the drive followed: what opens and saves use.
    int directory_fd;
    char host_name[dos_host_name_room];
    char host_root[dos_host_path_room];       // the drive's host directory, links resolved
    char host_directory[dos_host_path_room];  // directory_fd as a host path
    char host_path[dos_host_path_room];       // host_directory and host_name

    dos_path_info();
    ~dos_path_info();
    dos_path_info(const dos_path_info&) = delete;
    dos_path_info& operator=(const dos_path_info&) = delete;
    // Closes the directories held, as a new look-up does first.
    void release();
};

// Resolves a DOS path for the other service files: 0, a DOS error code (2 when
// only the last component is missing in an existing lookup, 3 for bad names and
// anything outside the drive, 15 for an unmapped drive), or a device fault.
int dos_parse_path(const char* dos_path, dos_lookup lookup, dos_path_info* out);

// The host path of a DOS path (for pattern lookups, the host directory searched):
// 0 or a DOS error code, after critical-error handling. Sets dos_last_error().
int dos_resolve_path(const char* dos_path, dos_lookup lookup, char* host_path, size_t room);

// Cuts one path component to 8.3 ("LONGNAME1.TEXT" to "LONGNAME.TEX"), keeping its
// case. False when it holds a character DOS forbids (* and ? only with wildcards)
// or more than one dot. A leading dot counts as part of the name (hidden entries).
bool dos_cut_name(const char* text, size_t length, bool wildcards, char* out);

// The upper-case DOS name of a host entry name; false when it does not fit 8.3
// as it stands or holds a character DOS forbids.
bool dos_name_of_host(const char* host_name, char* out);

// Spreads a pattern or name into DOS's 11 fixed places, name then extension:
// "*" fills its part with "?", short parts are filled with blanks, upper case.
void dos_spread_name(const char* name, char* out11);

// Whether a DOS name matches a spread pattern ("?" matches any place, blank too).
bool dos_name_matches(const char* pattern11, const char* dos_name);

// The full DOS directory a resolved path names: its directory and its name, upper
// case ("ART\OLD"); false when it does not fit.
bool dos_join_directory(const dos_path_info& path, char* out, size_t room);

bool dos_host_is_directory(const char* host_path);

// The host entry `name` of a resolved path's directory (directory_fd), links
// inside the drive followed, as fstatat gives it, and whether it is read-only:
// 0, or a DOS error code (3 for a link that leads outside the drive or round
// in circles, 2 for one that leads nowhere).
int dos_stat_entry(const dos_path_info& path, const char* name, struct stat* out, bool* read_only);

// The read-only attribute of an entry already known not to be a link: no
// write permission bit at all, or none for us.
bool dos_entry_is_read_only(int directory_fd, const char* name, const struct stat& st);
