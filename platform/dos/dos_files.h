// The file handle services of the stand-in DOS (open, create, read, write, seek,
// close, delete, rename) over host files found through DOS paths. Failures give
// -1 and leave the DOS error code in dos_last_error(); device faults go through
// the critical-error handler first.
#pragma once

#include <cstdint>

#include "platform/dos/dos_critical_error.h"

constexpr int dos_handle_count = 20;
constexpr int dos_first_handle = 5;  // 0 to 4 are DOS's standard devices, not provided here

enum : int { dos_open_read = 0, dos_open_write = 1, dos_open_read_write = 2 };
enum : int { dos_seek_start = 0, dos_seek_current = 1, dos_seek_end = 2 };

// Opens an existing file at position 0. access: 0 read, 1 write, 2 read-write in its
// low three bits (sharing bits above are accepted and ignored). Gives the handle.
int dos_open(const char* path, int access);

// Creates a file, or truncates an existing one, for reading and writing.
int dos_create(const char* path);

// Creates a file that must not exist yet (DOS function 5Bh): an existing
// entry of that name, in any case, fails with error 80 and is left alone.
int dos_create_new(const char* path);

// Gives the bytes read, 0 at the end of the file.
int32_t dos_read(int handle, void* buffer, int32_t count);

// Gives the bytes written; fewer than asked when the disk is full. A count of 0
// cuts the file at the current position, as on DOS.
int32_t dos_write(int handle, const void* buffer, int32_t count);

// Gives the new position. Positions before the start fail with error 1.
int32_t dos_seek(int handle, int32_t offset, int whence);

int32_t dos_tell(int handle);

// 0, or -1 for a bad handle (6) or a host close that failed (5; the handle is freed).
int dos_close(int handle);

int dos_delete(const char* path);

// Renames or moves a file or directory within one drive; fails (5) if to exists.
int dos_rename(const char* from, const char* to);

// Puts file from in the place of to in one step, replacing to if it exists.
int dos_replace(const char* from, const char* to);

// True when the name is an existing device rather than a file (as the device
// bit of DOS's IOCTL would tell): written in place, never replaced.
bool dos_names_device(const char* path);

// ---- For the DOS service files only ----

// Closes every open handle (dos_reset).
void dos_forget_handles();

// A handle for a host descriptor opened on `drive`: the handle, or -1 when all
// are in use (the descriptor is then the caller's still).
int dos_take_host_handle(int fd, int drive);

// The host descriptor of a handle, -1 for a bad handle.
int dos_host_fd(int handle);
