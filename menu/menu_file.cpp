// PAINT_MN.DAT is plain text, whitespace-separated words read as by formatted
// input. The first letter of a word, in either case, picks the record:
//   # or ;   a comment to the end of the line
//   B        id [hot key] kind track action x0 y0 x1 y1 fg bg light shade
//            value param flags group
//   C        index red green blue
//   M        id [hot key] [ item ids ] (the hot key may stand among the ids)
//   S        id, then the text: the rest of the line, at most 88 characters
// A hot key is (S n), the key of BIOS scan code n, or (K c), the character c.
#include "menu/menu_file.h"

#include <cstdio>
#include <cstring>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "menu/formatted_reader.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "platform/dos/dos_stream.h"
#include "tools/brush_state.h"

namespace {

constexpr char menu_file_name[] = "PAINT_MN.DAT";
constexpr int32_t menu_file_buffer = 8192;
constexpr int word_room = 128;  // a record word of at most 127 characters
constexpr int line_room = 90;   // a string line of at most 89 characters, new-line included
constexpr int16_t extended_key_base = 256;
constexpr int16_t kind_text_field = 608;
constexpr int16_t action_drawing_option = 807;
constexpr int16_t action_stamp_option = 808;
constexpr int16_t item_needs_level_2 = 699;
constexpr int16_t item_needs_256_colours = 814;
constexpr char default_picture_name[] = "DEFAULT.DPI";
constexpr int16_t picture_save_string = 604;
constexpr int16_t stamp_file_string = 607;

// Each full table is told once per load; the records that do not fit are
// read and dropped, so the rest of the file still loads.
struct full_tables {
    bool items = false;
    bool menus = false;
    bool refs = false;
    bool strings = false;
    bool pool = false;
};

struct menu_loader {
    formatted_reader& in;
    full_tables told;
};

int stream_character(void* stream) {
    return dos_fgetc(static_cast<dos_stream*>(stream));
}

int upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

void tell_full(bool& told, const char* what) {
    if (told) return;
    told = true;
    std::printf("PAINT_MN.DAT: %s\n", what);
}

void tell_pool_full(menu_loader& load) {
    if (load.told.pool) return;
    load.told.pool = true;
    std::printf("String space overrun.\a\n");
}

void skip_line(menu_loader& load) {
    int c = load.in.get();
    while (c >= 0 && c != '\n') c = load.in.get();
}

bool starts_record(int c) {
    c = upper(c);
    return c == '#' || c == ';' || c == 'B' || c == 'C' || c == 'M' || c == 'S';
}

// A field that is no number ends its record. The words up to the next one
// that starts a record go with it, so that one bad field is told once and a
// record that lacks a field does not take the next record down with it.
void tell_cut_short() {
    std::printf("PAINT_MN.DAT: RECORD CUT SHORT BY THE END OF THE FILE\n");
}

bool read_number(menu_loader& load, int16_t& value) {
    if (load.in.number(value)) return true;
    char found[word_room];
    if (!load.in.peek_word(found, sizeof found)) {
        tell_cut_short();
        return false;
    }
    std::printf("PAINT_MN.DAT: NUMBER EXPECTED, SKIPPED TO THE NEXT RECORD\n%s\n", found);
    while (load.in.peek_word(found, sizeof found) &&
           !starts_record(static_cast<unsigned char>(found[0])))
        load.in.word(found, sizeof found);
    return false;
}

// The hot key after its opening parenthesis, up to the closing one.
bool read_hot_key_form(menu_loader& load, int16_t& key) {
    char form[word_room];
    if (!load.in.word(form, sizeof form)) {
        tell_cut_short();
        return false;
    }
    if (upper(static_cast<unsigned char>(form[0])) == 'S') {
        int16_t scan_code = 0;
        if (!read_number(load, scan_code)) return false;
        key = static_cast<int16_t>(extended_key_base + scan_code);
        return true;
    }
    int c = load.in.non_blank();
    if (c < 0) {
        tell_cut_short();
        return false;
    }
    key = static_cast<int16_t>(c);
    return true;
}

int16_t scaled(int16_t coordinate) {
    return static_cast<int16_t>(coordinate + coordinate / 3);
}

void read_item(menu_loader& load, bool large_display) {
    menu_item item{};
    if (!read_number(load, item.id)) return;
    int c = load.in.non_blank();
    if (c == '(') {
        if (!read_hot_key_form(load, item.hot_key)) return;
        load.in.non_blank();  // the closing parenthesis, whatever it is
    } else {
        load.in.unget(c);
    }
    int16_t* fields[] = {&item.kind,      &item.track,        &item.action,       &item.x0,
                         &item.y0,        &item.x1,           &item.y1,           &item.fg_colour,
                         &item.bg_colour, &item.light_colour, &item.shade_colour, &item.value,
                         &item.param,     &item.flags,        &item.group};
    for (int16_t* field : fields)
        if (!read_number(load, *field)) return;
    if (menu_item_count >= menu_item_capacity) {
        tell_full(load.told.items, "ITEM TABLE FULL (241 ITEMS), FURTHER ITEMS DROPPED");
        return;
    }
    if (large_display) {
        item.x0 = scaled(item.x0);
        item.y0 = scaled(item.y0);
        item.x1 = scaled(item.x1);
        item.y1 = scaled(item.y1);
    }
    // Options whose items start on are in force from the start.
    if (item.flags & item_on) {
        if (item.action == action_drawing_option)
            drawing_flags = static_cast<int16_t>(drawing_flags | item.param);
        if (item.action == action_stamp_option)
            stamp_orientation = static_cast<int16_t>(stamp_orientation | item.param);
    }
    menu_items[menu_item_count++] = item;
}

void read_menu(menu_loader& load) {
    menu_def menu{};
    if (!read_number(load, menu.id)) return;
    menu.first_ref = menu_ref_count;
    bool keep = menu_def_count < menu_def_capacity;
    for (;;) {
        int c = load.in.non_blank();
        if (c < 0 || c == ']') break;
        if (c == '[') continue;
        if (c == '(') {
            if (!read_hot_key_form(load, menu.hot_key)) break;
            do c = load.in.non_blank();
            while (c >= 0 && c != ')');
            continue;
        }
        load.in.unget(c);
        int16_t id = 0;
        if (!read_number(load, id)) break;
        if (!keep) continue;
        if (menu_ref_count >= menu_ref_capacity) {
            tell_full(load.told.refs, "MENU ITEM LISTS FULL (423 IDS), FURTHER IDS DROPPED");
            continue;
        }
        menu_refs[menu_ref_count++] = id;
        ++menu.item_count;
    }
    if (!keep) {
        tell_full(load.told.menus, "MENU TABLE FULL (35 MENUS), FURTHER MENUS DROPPED");
        return;
    }
    menu_defs[menu_def_count++] = menu;
}

// A new entry of `room` bytes at the pool's fill position, or nullptr when
// the table or the pool has no room left.
string_entry* add_string(menu_loader& load, int16_t id, int room) {
    if (string_count >= string_table_capacity) {
        tell_full(load.told.strings, "STRING TABLE FULL (200 STRINGS), FURTHER STRINGS DROPPED");
        return nullptr;
    }
    if (room > string_pool_bytes - string_pool_fill) {
        tell_pool_full(load);
        return nullptr;
    }
    string_entry& entry = string_table[string_count++];
    entry.id = id;
    entry.room = static_cast<int16_t>(room);
    entry.text = string_pool + string_pool_fill;
    std::memset(entry.text, 0, static_cast<size_t>(room));
    string_pool_fill = static_cast<int16_t>(string_pool_fill + room);
    return &entry;
}

void read_string(menu_loader& load) {
    int16_t id = 0;
    if (!read_number(load, id)) return;
    load.in.unget(load.in.non_blank());  // blanks and new-lines before the text
    char line[line_room];
    int length = load.in.line(line, sizeof line);
    // The last character read is normally the new-line.
    int text_length = length > 0 ? length - 1 : 0;
    string_entry* entry = add_string(load, id, text_length + 1);
    if (entry != nullptr) std::memcpy(entry->text, line, static_cast<size_t>(text_length));
    // A string that reaches the pool's last byte leaves no room for more.
    if (string_pool_fill >= string_pool_bytes) tell_pool_full(load);
}

void read_colour(menu_loader& load) {
    int16_t index = 0;
    rgb_entry colour;
    if (!read_number(load, index) || !read_number(load, colour.red) ||
        !read_number(load, colour.green) || !read_number(load, colour.blue))
        return;
    auto in_range = [](int16_t v) { return v >= 0 && v <= 255; };
    if (!in_range(index) || !in_range(colour.red) || !in_range(colour.green) ||
        !in_range(colour.blue)) {
        std::printf("PAINT_MN.DAT: COLOUR OUT OF RANGE, DROPPED\nC %d %d %d %d\n", index,
                    colour.red, colour.green, colour.blue);
        return;
    }
    palette[index] = colour;
    if (index < 16) {
        interface_colours[index] = colour;
        if (index > interface_top) interface_top = index;
    }
}

void read_records(menu_loader& load, bool large_display) {
    char word[word_room];
    while (load.in.word(word, sizeof word)) {
        switch (upper(static_cast<unsigned char>(word[0]))) {
            case '#':
            case ';':
                skip_line(load);
                break;
            case 'B':
                read_item(load, large_display);
                break;
            case 'C':
                read_colour(load);
                break;
            case 'M':
                read_menu(load);
                break;
            case 'S':
                read_string(load);
                break;
            default:
                std::printf("PAINT_MN.DAT: ILLEGAL CHARACTERS FOUND\n%s\n", word);
                break;
        }
    }
}

void set_default_interface_colours() {
    for (int i = 0; i < 16; ++i) {
        interface_colours[i].red = (i & 4) ? 255 : 0;
        interface_colours[i].green = (i & 1) ? 255 : 0;
        interface_colours[i].blue = (i & 2) ? 255 : 0;
    }
    interface_top = 0;
}

void reset_tables() {
    menu_item_count = 0;
    menu_def_count = 0;
    menu_ref_count = 0;
    string_count = 0;
    string_pool_fill = 0;
    std::memset(string_pool, 0, sizeof string_pool);
}

// Each text field's buffer: `value` characters and the terminator.
void add_text_field_buffers(menu_loader& load) {
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_item& item = menu_items[i];
        if (item.kind != kind_text_field) continue;
        int capacity = item.value > 0 ? item.value : 0;
        add_string(load, item.id, capacity + 1);
    }
}

void clear_item_flags(int16_t id) {
    menu_items[find_item(id)].flags = 0;
}

}  // namespace

bool load_menu_file() {
    bool large_display = screen_width >= 1024;
    menu_arrow_size = large_display ? 10 : 8;
    menu_char_width = large_display ? 13 : 10;
    menu_char_height = large_display ? 19 : 14;
    allocate_save_buffers();
    set_default_interface_colours();
    reset_tables();

    dos_stream* file = dos_fopen(menu_file_name, "rt", menu_file_buffer);
    if (file == nullptr) {
        std::printf("PAINT_MN.DAT NOT FOUND\a\n");
        release_save_buffers();
        return false;
    }
    formatted_reader in(stream_character, file);
    menu_loader load{in, {}};
    read_records(load, large_display);
    dos_fclose(file);

    add_text_field_buffers(load);
    write_string(picture_save_string, default_picture_name);
    write_string(stamp_file_string, default_picture_name);
    drv_set_palette(0, static_cast<int16_t>(colour_count - 1), palette);
    if (driver_level < 2) clear_item_flags(item_needs_level_2);
    if (colour_count < 256) clear_item_flags(item_needs_256_colours);
    return true;
}
