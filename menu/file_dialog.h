// The file selection logic behind the file-name fields, the directory label,
// the five list rows and the paging buttons of the file menus: one listing
// of a directory (the drive entry, subdirectories, then the files matching
// the field's mask), paged five rows at a time.
#pragma once

#include <cstdint>

// As many entries as the 16-bit count holds, so that paging reaches every
// entry of any folder a DOS disk can hold.
inline constexpr int file_entry_capacity = 32767;
inline constexpr int file_entry_bytes = 14;
inline constexpr int listed_dir_bytes = 64;
// The masks of a field, as the menu file's mask string holds them
// ("*.DPI *.LBM *.IFF *.PNG").
inline constexpr int listed_mask_bytes = 90;

extern char file_entries[file_entry_capacity][file_entry_bytes];
extern uint8_t file_entry_flags[file_entry_capacity];  // DOS attributes; 0x10 directory
extern int16_t file_entry_count;
extern int16_t file_first_row;  // the entry shown in list row 1
extern char listed_dir[listed_dir_bytes];
extern char listed_mask[listed_mask_bytes];
// 1 while the listing is that of listed_dir and listed_mask; whoever writes
// or deletes a file clears it.
extern int16_t listing_current;
// 1 while the rows show the drive list rather than the listing.
extern int16_t listing_shows_drives;

// operation: 1 page back, 2 page forward, 3 pick row `argument`, 4 list the
// current directory, 5 show the listing for the field (read again, so that
// files made meanwhile show). Field id 0 resets the directories to the
// current one.
void file_dialog(int16_t operation, int16_t argument, int16_t field_id);

// The steps, for the operations and their tests. `mask` holds one or more
// masks, separated by blanks or commas.
void build_listing(const char* directory, const char* mask);
void fill_list_rows();
void list_drives();
// "C:\ART\OLD\" for the current drive, into `text` (at least 64 bytes).
void current_dir_path(char* text);
// Into the subdirectory `name` of `path` (64 bytes), or out of it for "..";
// false, with the path unchanged, when the result would pass 63 characters.
bool enter_dir(char* path, const char* name);
