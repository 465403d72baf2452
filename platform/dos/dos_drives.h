// The drive table of the stand-in DOS: which host directory each drive letter
// stands for, the current drive, and each drive's current directory (kept in
// DOS form, upper case, without drive letter or leading backslash).
#pragma once

#include <climits>

constexpr int dos_drive_count = 26;
constexpr int dos_min_last_drive = 5;   // LASTDRIVE=E, as a plain DOS boots
constexpr int dos_directory_room = 64;  // current directory and its terminator
constexpr int dos_host_path_room = PATH_MAX;

// Forgets every mapping, handle and stream; drive C: stands for start_directory
// (nullptr: the host's working directory) and is current; every drive is at its
// root. The critical-error handler is kept. Services used before any reset reset
// themselves with nullptr.
void dos_reset(const char* start_directory);

// Maps drive A..Z (either case) to a host directory, which need not exist yet
// (using the drive then is "drive not ready"). The drive goes back to its root.
// False for a bad letter or an empty or too long directory.
bool dos_map_drive(char letter, const char* host_directory);

// 0 = A.
int dos_current_drive();

// Makes drive (0 = A) current when it is mapped; otherwise changes nothing.
// Gives the number of logical drives: 5, or more when a higher letter is mapped.
int dos_select_drive(int drive);

// The current directory of a drive (0 = default, 1 = A) as DOS function 47h:
// "ART\OLD", "" at the root, at most 63 characters, into out (64 bytes).
// False (error 15) for an unmapped drive.
bool dos_current_directory(int drive, char* out);

// Changes the current directory of the drive the path names (not the current
// drive). False with dos_last_error() 3 when the path is not a directory.
bool dos_change_directory(const char* dos_path);

// ---- For the DOS service files only ----

// The host directory a drive stands for, nullptr when unmapped or out of range.
const char* dos_drive_root(int drive);

// The drive's current directory in DOS form, "" when unmapped.
const char* dos_drive_directory(int drive);
