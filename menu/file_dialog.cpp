/*
 * Keeps one listing in shared arrays and serves the file menus from it: file_dialog takes an
 * operation and a field id, works out the field's directory and masks, renews the listing where
 * needed, then pages in it or acts on a picked row. build_listing fills the arrays from disk and
 * list_drives replaces them with drive names. Between calls the chosen folder lives in the menu's
 * directory string, and comparing it with listed_dir tells whether the listing still fits.
 * file_first_row must be settled before fill_list_rows, which writes the five row strings from it.
 */
#include "menu/file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "menu/item_actions.h"
#include "menu/menu_runtime.h"
#include "menu/menu_tables.h"
#include "menu/message_box.h"
#include "menu/string_table.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_paths.h"

// Index e here and in file_entry_flags is the same entry. A name takes at most 12 of the 14 bytes
// and the rest are zero, which lets sorting and comparing work on whole slots.
char file_entries[file_entry_capacity][file_entry_bytes];
uint8_t file_entry_flags[file_entry_capacity];
int16_t file_entry_count = 0;
int16_t file_first_row = 0;
char listed_dir[listed_dir_bytes];
char listed_mask[listed_mask_bytes];
int16_t listing_current = 0;
int16_t listing_shows_drives = 0;

namespace {

// The rows use consecutive numbers: list row k (0 to 4) is string 391 + k and item 724 + k, so the
// last row is string 395 and item 728.
constexpr int16_t first_row_string = 391;
constexpr int16_t drive_entry_string = 398;
constexpr int16_t first_row_item = 724;
constexpr int16_t page_back_item = 723;
constexpr int16_t page_forward_item = 729;
constexpr int16_t label_kind = 617;
constexpr int row_count = 5;
constexpr int name_length = 12;
constexpr int max_directory_length = 63;
constexpr int16_t message_path_too_long = 408;
constexpr size_t notice_line_length = 40;

// Each field's masks come from a string of the menu file; a menu file
// without that string lists the one mask of the field's files.
struct field_row {
    // Both the id of the item and the id of the string that a picked file name is written to.
    int16_t field;
    int16_t directory;
    int16_t mask_string;
    const char* mask;
};
// Fields that share a directory string share the folder: a change made through field 603 also
// holds for 792, while 606 and 607 keep their own.
constexpr field_row field_rows[] = {
    {603, 351, 360, "*.DPI"}, {604, 351, 361, "*.DPI"}, {606, 371, 362, "*.DFT"},
    {607, 381, 363, "*.DPI"}, {792, 351, 364, "*.TGA"}, {793, 351, 365, "*.SLD"},
    {795, 351, 366, "*.RND"}, {832, 351, 367, "*.EPS"}, {836, 351, 368, "*.DPI"},
    {840, 351, 369, "*.DPI"}, {863, 351, 367, "*.EPS"},
};

bool mask_separator(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

// The field's masks into `out`: the menu file's string when it holds any.
void field_masks(const field_row& row, char (&out)[listed_mask_bytes]) {
    const char* text = lookup_string(row.mask_string);
    bool any = false;
    for (const char* c = text; *c != 0 && !any; ++c) any = !mask_separator(*c);
    // A string of nothing but separators would match no file, so it counts as missing too.
    if (std::strcmp(text, missing_string_text) == 0 || !any) text = row.mask;
    // Cut to 89 characters, the same room as listed_mask, so an overlong mask string still
    // compares equal to the one remembered from the last listing.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text, strnlen(text, sizeof out - 1));
}

const field_row* find_field(int16_t field) {
    for (const auto& row : field_rows)
        if (row.field == field) return &row;
    return nullptr;
}

menu_item* item_with_id(int16_t id) {
    for (int i = 0; i < menu_item_count; ++i)
        if (menu_items[i].id == id) return &menu_items[i];
    return nullptr;
}

void mark_item(int16_t id) {
    if (menu_item* item = item_with_id(id))
        item->flags = static_cast<int16_t>(item->flags | item_redraw);
}

void mark_rows() {
    for (int k = 0; k < row_count; ++k) mark_item(static_cast<int16_t>(first_row_item + k));
}

void set_enabled(int16_t id, bool enabled) {
    menu_item* item = item_with_id(id);
    if (item == nullptr) return;
    if (enabled)
        enable_item(*item);
    else
        disable_item(*item);
}

// The first 12 characters of the drive entry's label.
void drive_entry_text(char (&out)[file_entry_bytes]) {
    std::memset(out, 0, sizeof out);
    const char* label = lookup_string(drive_entry_string);
    std::memcpy(out, label, strnlen(label, name_length));
}

// Told by its text and not by index 0, because list_drives puts a drive name at index 0.
bool is_drive_entry(const char* entry) {
    char label[file_entry_bytes];
    drive_entry_text(label);
    return std::strncmp(entry, label, name_length) == 0;
}

// Does not check for room: the caller must see that file_entry_count is below file_entry_capacity.
// The count is an int16_t and the capacity, 32767, is its largest value.
void add_entry(const char* name, uint8_t flags) {
    char* slot = file_entries[file_entry_count];
    std::memset(slot, 0, file_entry_bytes);
    std::memcpy(slot, name, strnlen(name, name_length));
    file_entry_flags[file_entry_count] = flags;
    ++file_entry_count;
}

// Name and flags in one object, so that std::sort moves them together; the two parallel arrays
// could not be sorted in step directly.
struct held_entry {
    char name[file_entry_bytes];
    uint8_t flags;
};
// Static because of its size: 32767 entries of 15 bytes are nearly half a megabyte, too much for a
// stack.
held_entry held[file_entry_capacity];  // room to sort the listing in

// Sorts the half-open range from first to end and leaves entries outside it alone, so folders and
// files can be sorted as separate blocks.
void sort_entries(int first, int end) {
    if (end - first < 2) return;
    for (int i = first; i < end; ++i) {
        std::memcpy(held[i].name, file_entries[i], file_entry_bytes);
        held[i].flags = file_entry_flags[i];
    }
    // Zero padding puts "ART" ahead of "ART2", and ".." comes before names that start with a digit
    // or a letter, as '.' is 0x2E.
    std::sort(held + first, held + end, [](const held_entry& a, const held_entry& b) {
        return std::memcmp(a.name, b.name, file_entry_bytes) < 0;  // byte order
    });
    for (int i = first; i < end; ++i) {
        std::memcpy(file_entries[i], held[i].name, file_entry_bytes);
        file_entry_flags[i] = held[i].flags;
    }
}

// Sorted entries from `first` on with a name seen just before dropped (two
// masks may match one file); the new end.
int drop_repeats(int first, int end) {
    int kept = first;
    for (int i = first; i < end; ++i) {
        // Compares with the last entry kept, which finds repeats only when equal names are
        // neighbours, hence the sort beforehand. With A, A, B at 3 to 5, the second A is skipped,
        // B moves to 4 and the new end is 5.
        if (kept > first &&
            std::memcmp(file_entries[kept - 1], file_entries[i], file_entry_bytes) == 0)
            continue;
        if (kept != i) {
            std::memcpy(file_entries[kept], file_entries[i], file_entry_bytes);
            file_entry_flags[kept] = file_entry_flags[i];
        }
        ++kept;
    }
    return kept;
}

// The directory text and a pattern, or false when they do not fit a DOS path.
bool search_path(const char* directory, const char* pattern, char (&out)[dos_path_room]) {
    size_t a = std::strlen(directory), b = std::strlen(pattern);
    // The 1 is for the closing zero. On failure `out` is left untouched.
    if (a + b + 1 > sizeof out) return false;
    std::memcpy(out, directory, a);
    std::memcpy(out + a, pattern, b + 1);
    return true;
}

// The notice's line holds 40 characters: the end of the path shows the
// folder that did not fit.
void tell_path_too_long(const char* directory, const char* name) {
    char longer[max_directory_length + file_entry_bytes + 2];
    std::snprintf(longer, sizeof longer, "%s%s\\", directory, name);
    const size_t length = std::strlen(longer);
    char shown[notice_line_length + 1];
    // Shows the last 37 characters behind three dots: a path of 70 is shown from offset 33. The
    // subtraction needs a path of at least 37 characters, which holds because enter_dir refuses
    // only results of 64 or more.
    std::snprintf(shown, sizeof shown, "...%s", longer + length - (notice_line_length - 3));
    message_box(message_path_too_long, box_show_extra,
                length > notice_line_length ? shown : longer);
}

// Forward is enabled while an entry lies below the last row: with 12 entries, first row 5 gives 10
// < 12 and enables it, first row 7 gives 12 < 12 and disables it.
void show_rows_and_buttons() {
    set_enabled(page_back_item, file_first_row != 0);
    set_enabled(page_forward_item, file_first_row + row_count < file_entry_count);
}

}  // namespace

// Sets file_first_row back to 0, so a caller that wants to stay on a page must save the row before
// the call and set it again afterwards.
void build_listing(const char* directory, const char* mask) {
    char drive_label[file_entry_bytes];
    drive_entry_text(drive_label);
    file_first_row = 0;
    file_entry_count = 0;
    std::memset(file_entries[0], 0, file_entry_bytes);
    std::memcpy(file_entries[0], drive_label, name_length);
    file_entry_count = 1;

    const uint8_t attributes = dos_attribute_directory | dos_attribute_archive;
    char path[dos_path_room];
    bool dot_dot = false;
    size_t path_length = 0;
    if (search_path(directory, "*.*", path)) {
        path_length = std::strlen(path);
        dos_find_data found;
        for (int rc = dos_find_first(path, attributes, &found);
             rc == 0 && file_entry_count < file_entry_capacity; rc = dos_find_next(&found)) {
            // A DOS search for directories returns ordinary files as well, so these are passed
            // over here and collected by mask further down.
            if ((found.attributes & dos_attribute_directory) == 0) continue;
            if (std::strcmp(found.name, ".") == 0) continue;
            if (std::strcmp(found.name, "..") == 0) dot_dot = true;
            add_entry(found.name, found.attributes);
        }
    }
    // Adds the way up when the search did not report one. A root such as "C:\" plus "*.*" is 6
    // characters, so 7 or more means a folder below the root. After a failed search_path the
    // length is 0 and nothing is added.
    if (!dot_dot && path_length >= 7 && file_entry_count < file_entry_capacity)
        add_entry("..", dos_attribute_directory);
    // Starts at 1 to keep the drive entry at the top.
    sort_entries(1, file_entry_count);

    const int first_file = file_entry_count;
    for (const char* at = mask; *at != 0;) {
        while (mask_separator(*at)) ++at;
        size_t length = 0;
        while (at[length] != 0 && !mask_separator(at[length])) ++length;
        char one[dos_name_room] = {};
        // A mask too long for a DOS name is skipped whole, since a shortened one would match other
        // files. Length 0 comes from separators at the end of the text.
        const bool fits = length > 0 && length < sizeof one;
        if (fits) std::memcpy(one, at, length);
        // Moves on before the test below, so that a skipped mask cannot hold up the loop.
        at += length;
        if (!fits || !search_path(directory, one, path)) continue;
        dos_find_data found;
        for (int rc = dos_find_first(path, attributes, &found);
             rc == 0 && file_entry_count < file_entry_capacity; rc = dos_find_next(&found)) {
            if (found.name[0] == '.' || (found.attributes & dos_attribute_directory) != 0) continue;
            add_entry(found.name, found.attributes);
        }
    }
    // Files are sorted from first_file on, which keeps them behind the folders and brings names
    // found by two masks together for drop_repeats.
    sort_entries(first_file, file_entry_count);
    file_entry_count = static_cast<int16_t>(drop_repeats(first_file, file_entry_count));

    // Remembers what was listed; file_dialog compares both texts with the current field's to
    // decide whether the listing can be used again.
    std::memset(listed_dir, 0, sizeof listed_dir);
    std::memcpy(listed_dir, directory, strnlen(directory, sizeof listed_dir - 1));
    std::memset(listed_mask, 0, sizeof listed_mask);
    std::memcpy(listed_mask, mask, strnlen(mask, sizeof listed_mask - 1));
    listing_current = 1;
    listing_shows_drives = 0;
}

void fill_list_rows() {
    for (int k = 0; k < row_count; ++k) {
        // Room for the folder mark, 12 name characters and a spare zero.
        char text[name_length + 2] = {};
        int e = file_first_row + k;
        size_t length = 0;
        if (e >= 0 && e < file_entry_count) {
            // A folder gets a leading '|', so "ART" becomes "|ART" and 8 blanks. Rows past the
            // last entry become 12 blanks, which clears what they showed before.
            if (e != 0 && (file_entry_flags[e] & dos_attribute_directory) != 0)
                text[length++] = '|';
            size_t name = strnlen(file_entries[e], name_length);
            std::memcpy(text + length, file_entries[e], name);
            length += name;
        }
        while (length < name_length) text[length++] = ' ';
        write_string(static_cast<int16_t>(first_row_string + k), std::string_view(text, length));
    }
}

void list_drives() {
    file_first_row = 0;
    file_entry_count = 0;
    const int start = dos_current_drive();
    // Selecting the drive that is already current changes nothing; the call is made for its
    // result, the number of logical drives, which ends the search early.
    const int logical = dos_select_drive(start);
    int found = 0;
    for (int drive = 0; drive < dos_drive_count && found < logical; ++drive) {
        dos_select_drive(drive);
        // A drive that does not become current when selected is not there, and is left out.
        if (dos_current_drive() != drive) continue;
        const char name[3] = {static_cast<char>('A' + drive), ':', 0};
        add_entry(name, 0);
        ++found;
    }
    // The probing has changed the current drive, so the one found at the start is selected again.
    dos_select_drive(start);
    // listing_current is left as it was: together the two flags let operation 5 keep the drive
    // list on show.
    listing_shows_drives = 1;
}

void current_dir_path(char* text) {
    char directory[dos_directory_room] = {};
    dos_current_directory(0, directory);
    text[0] = static_cast<char>('A' + dos_current_drive());
    text[1] = ':';
    text[2] = '\\';
    // At most 59 characters: with "C:\" in front, a backslash behind and the closing zero they
    // fill the 64 bytes of `text` exactly.
    size_t length = strnlen(directory, max_directory_length - 4);
    std::memcpy(text + 3, directory, length);
    length += 3;
    // In a root the directory is empty and the text stays "C:\", without a second backslash.
    if (length > 3) text[length++] = '\\';
    text[length] = 0;
}

bool enter_dir(char* path, const char* name) {
    size_t length = strnlen(path, max_directory_length);
    if (std::strcmp(name, "..") == 0) {
        // Cut after the second-to-last backslash; a root stays as it is.
        size_t last = length, before = length;
        // In "C:\ART\OLD\" the backslashes stand at 2, 6 and 10, so before ends as 6, last as 10,
        // and the cut at 7 leaves "C:\ART\". In "C:\" before keeps the value length, which the
        // test below takes as nothing to cut.
        for (size_t i = 0; i < length; ++i) {
            if (path[i] == '\\') {
                before = last;
                last = i;
            }
        }
        if (before < length && last < length) path[before + 1] = 0;
        return true;
    }
    // A cut path would name another folder, without its last backslash.
    size_t name_size = strnlen(name, file_entry_bytes);
    // Counts the backslash to be added: a path of 55 with a name of 7 gives 63 and fits, with a
    // name of 8 it is refused before anything is written.
    if (length + name_size + 1 > static_cast<size_t>(max_directory_length)) return false;
    std::memcpy(path + length, name, name_size);
    path[length + name_size] = '\\';
    path[length + name_size + 1] = 0;
    return true;
}

void file_dialog(int16_t operation, int16_t argument, int16_t field_id) {
    int16_t directory_id = 351;
    char mask[listed_mask_bytes] = "*.*";
    // Whatever operation was passed, field 0 writes the current directory into all three directory
    // strings and goes on as operation 4 with mask "*.*".
    if (field_id == 0) {
        char path[listed_dir_bytes];
        current_dir_path(path);
        write_string(351, path);
        write_string(371, path);
        write_string(381, path);
        operation = 4;
    } else {
        const field_row* row = find_field(field_id);
        if (row == nullptr) return;
        directory_id = row->directory;
        field_masks(*row, mask);
    }

    // Labels that show this directory string are marked before the operation runs, so a new path
    // appears at the next redraw.
    for (int i = 0; i < menu_item_count; ++i) {
        if (menu_items[i].kind == label_kind && menu_items[i].value == directory_id)
            menu_items[i].flags = static_cast<int16_t>(menu_items[i].flags | item_redraw);
    }
    // A working copy: the directory string may be shorter than a path.
    char directory[listed_dir_bytes] = {};
    const char* directory_text = lookup_string(directory_id);
    std::memcpy(directory, directory_text, strnlen(directory_text, sizeof directory - 1));
    if (std::strcmp(listed_dir, directory) != 0 || std::strcmp(listed_mask, mask) != 0)
        listing_current = 0;

    switch (operation) {
        case 1:
            // Subtracted before a possible rebuild, which sets the row to 0 anyway; from row 3 the
            // result is -2, which the clamp below turns into 0.
            file_first_row = static_cast<int16_t>(file_first_row - row_count);
            if (!listing_current) build_listing(directory, mask);
            if (file_first_row < 0) file_first_row = 0;
            fill_list_rows();
            mark_rows();
            break;
        case 5:
            // Read again at every opening, where the user left the list; the
            // drive list stays until a drive is picked.
            if (!listing_current || !listing_shows_drives) {
                // Read before build_listing clears it. The row is then limited to the last full
                // page, as files may have gone: row 10 becomes 7 when 12 entries are left.
                const int16_t kept = listing_current ? file_first_row : 0;
                build_listing(directory, mask);
                file_first_row = std::min<int16_t>(
                    kept, static_cast<int16_t>(std::max(0, file_entry_count - row_count)));
            }
            if (file_first_row < 0) file_first_row = 0;
            fill_list_rows();
            mark_rows();
            break;
        case 2:
            if (!listing_current) build_listing(directory, mask);
            // The last page stays full and may overlap the one before: with 12 entries the first
            // row goes 0, 5, 7. With 3 entries the limit is -2, hence the second clamp to 0.
            file_first_row = static_cast<int16_t>(file_first_row + row_count);
            if (file_first_row > file_entry_count - row_count)
                file_first_row = static_cast<int16_t>(file_entry_count - row_count);
            if (file_first_row < 0) file_first_row = 0;
            fill_list_rows();
            mark_rows();
            break;
        case 3: {
            // `argument` counts rows from 1: row 2 with first row 5 is entry 6. A pick on an empty
            // row ends here and changes nothing in the list.
            int e = argument + file_first_row - 1;
            if (e < 0 || e >= file_entry_count) return;
            mark_item(field_id);
            const char* entry = file_entries[e];
            if (is_drive_entry(entry)) {
                list_drives();
                fill_list_rows();
                mark_rows();
            } else if (entry[1] == ':') {
                // current_dir_path reports on the current drive, so the picked drive is selected
                // for the time of the listing and the former one restored at the end. The choice
                // lives on in the directory string.
                const int remembered = dos_current_drive();
                dos_select_drive(entry[0] - 'A');
                current_dir_path(directory);
                write_string(directory_id, directory);
                build_listing(directory, mask);
                file_first_row = 0;
                fill_list_rows();
                mark_rows();
                dos_select_drive(remembered);
            } else if ((file_entry_flags[e] & dos_attribute_directory) != 0) {
                // Copied out because `entry` points into file_entries, which build_listing fills
                // anew.
                char name[file_entry_bytes];
                std::memcpy(name, entry, file_entry_bytes);
                if (!enter_dir(directory, name)) {
                    tell_path_too_long(directory, name);
                    return;
                }
                write_string(directory_id, directory);
                build_listing(directory, mask);
                fill_list_rows();
                mark_rows();
            } else {
                char name[file_entry_bytes] = {};
                std::memcpy(name, entry, name_length);
                write_string(field_id, name);
                // Spans the whole new name: "PIC.DPI" gives 0 to 7.
                text_sel_start = 0;
                text_sel_end = static_cast<int16_t>(std::strlen(name));
            }
            break;
        }
        case 4:
            current_dir_path(directory);
            write_string(directory_id, directory);
            build_listing(directory, mask);
            fill_list_rows();
            break;
        default:
            return;
    }
    // The operations that break out of the switch come here, since each may have changed the first
    // row or the entry count that the paging buttons depend on.
    show_rows_and_buttons();
}
