// The file selection logic behind the file-name fields, the directory label,
// the five list rows and the paging buttons of the file menus: one listing
// of a directory (the drive entry, subdirectories, then the files matching
// the field's mask), paged five rows at a time.
#pragma once

#include <cstdint>

inline constexpr int file_entry_capacity = 75;
inline constexpr int file_entry_bytes = 14;
inline constexpr int listed_dir_bytes = 64;
inline constexpr int listed_mask_bytes = 13;

extern char file_entries[file_entry_capacity][file_entry_bytes];
extern uint8_t file_entry_flags[file_entry_capacity];  // DOS attributes; 0x10 directory
extern int16_t file_entry_count;
extern int16_t file_first_row;  // the entry shown in list row 1
extern char listed_dir[listed_dir_bytes];
extern char listed_mask[listed_mask_bytes];
// 1 while the listing is that of listed_dir and listed_mask; whoever writes
// or deletes a file clears it.
extern int16_t listing_current;

// operation: 1 page back, 2 page forward, 3 pick row `argument`, 4 list the
// current directory, 5 show the listing for the field. Field id 0 resets the
// directories to the current one.
void file_dialog(int16_t operation, int16_t argument, int16_t field_id);

// The steps, for the operations and their tests.
void build_listing(const char* directory, const char* mask);
void fill_list_rows();
void list_drives();
// "C:\ART\OLD\" for the current drive, into `text` (at least 64 bytes).
void current_dir_path(char* text);
// Into the subdirectory `name` of `path` (64 bytes), or out of it for "..";
// false, with the path unchanged, when the result would pass 63 characters.
bool enter_dir(char* path, const char* name);
