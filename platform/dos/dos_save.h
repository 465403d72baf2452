// Saves of the stand-in DOS: the new file is written beside the old one and
// takes its place only when complete and on the disk, so that neither a
// failure, a kill nor a power loss can leave a torn picture or a stray file.
#pragma once

#include "platform/dos/dos_stream.h"

enum class dos_save_end {
    placed,       // the file holds the new contents
    not_written,  // the writer gave up; nothing changed
    not_closed,   // the rest could not be written or synced; nothing changed
    not_placed,   // the target cannot be replaced (read-only, a directory ...)
};

// Opens a binary stream (largest buffer) on a new file for `target`, in the
// directory the target's name leads to, links inside the drive followed:
// an unnamed file where the host's file system allows it, else the first free
// name of ZPSAV000.$$$ to ZPSAV999.$$$, never a name some file has in any
// case. nullptr when it cannot be made (dos_last_error() tells). One save at
// a time; SIGTERM, SIGINT and SIGHUP remove the named file before they act.
dos_stream* dos_begin_save(const char* target);

// Ends the save of `stream`. When `written`: writes the rest, syncs the file,
// gives it the old file's permission bits, owner and group (where the program
// may set them), and puts it in the target's place, syncing the directory
// before and after; a file with other hard links is rewritten in place from
// the finished copy, so its links stay one file. Otherwise, or on failure,
// the new file goes and the target keeps what it held.
dos_save_end dos_end_save(dos_stream* stream, bool written);

// ---- For the DOS service files only ----

// Gives up a save in progress (dos_reset).
void dos_forget_save();
