// Directory search of the stand-in DOS (find first, find next): the entries of
// one host directory that have upper-case 8.3 names, filtered by a DOS wildcard
// pattern and an attribute mask, in byte order of their names. Host names that do
// not fit 8.3 are listed under their short aliases; names that differ only in
// case are listed once.
#pragma once

#include <cstdint>

#include "platform/dos/dos_paths.h"

enum : uint8_t {
    dos_attribute_read_only = 0x01,
    dos_attribute_hidden = 0x02,
    dos_attribute_system = 0x04,
    dos_attribute_volume = 0x08,
    dos_attribute_directory = 0x10,
    dos_attribute_archive = 0x20,
};

// Where a search stands. It lives in the caller's record, as in DOS's disk transfer
// area, so searches may interleave and need no closing.
struct dos_find_state {
    uint32_t magic;
    uint8_t mask;
    uint8_t phase;
    char pattern[dos_path_room];  // "C:\ART\*.DPI"
    char last[dos_name_room];     // the name given last
    uint32_t reading;             // the reading of the directory it walks
};

struct dos_find_data {
    char name[dos_name_room];  // "CAT.DPI"
    uint8_t attributes;
    int32_t size;           // bytes, 0 for directories; larger files say 2147483647
    dos_find_state search;  // private to the search
};

// Ordinary files are always found; directories only with 0x10 in the mask, hidden
// entries only with 0x02. Subdirectories give . and .. first; a drive's root neither.
// 0 with the first entry in found, or 2 (nothing matches), 3 (no such directory, or
// a bad pattern), 15 (unmapped drive), 0x53 (a device fault not retried).
int dos_find_first(const char* pattern, uint8_t attribute_mask, dos_find_data* found);

// 0 with the next entry, or 18 when there are no more.
int dos_find_next(dos_find_data* found);

// ---- For the DOS service files only ----

// The program changed a directory: searches read theirs again.
void dos_note_directory_change();
