// The tables the menu file fills: items, menus and their item lists, the
// string table with its pool, the interface colours and text metrics, and
// the screen save buffers that open menus use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/rgb_entry.h"

// One button, slider, field or label, as laid out in the menu file.
struct menu_item {
    int16_t id;
    int16_t hot_key;  // 0 none; 1..255 a character; 256 + BIOS scan code
    int16_t kind;
    int16_t track;
    int16_t action;
    int16_t x0, y0, x1, y1;
    int16_t fg_colour;
    int16_t bg_colour;
    int16_t light_colour;
    int16_t shade_colour;
    int16_t value;
    int16_t param;
    int16_t flags;
    int16_t group;
};
static_assert(sizeof(menu_item) == 17 * sizeof(int16_t));

// menu_item flags.
enum : int16_t {
    item_on = 0x01,
    item_enabled = 0x02,
    item_sticky = 0x04,
    item_exclusive = 0x08,
    item_redraw = 0x10,
};

struct menu_def {
    int16_t id;
    int16_t hot_key;
    int16_t item_count;
    int16_t first_ref;  // index in menu_refs of the first item id
};
static_assert(sizeof(menu_def) == 4 * sizeof(int16_t));

// A text in string_pool. `room` is what the text may grow to, terminator
// included, so that writers never run into the next text.
struct string_entry {
    int16_t id;
    int16_t room;
    char* text;
};

inline constexpr int menu_item_capacity = 241;
inline constexpr int menu_def_capacity = 35;
inline constexpr int menu_ref_capacity = 423;
inline constexpr int string_table_capacity = 200;
inline constexpr int string_pool_bytes = 4094;

extern menu_item menu_items[menu_item_capacity];
extern int16_t menu_item_count;
extern menu_def menu_defs[menu_def_capacity];
extern int16_t menu_def_count;
extern int16_t menu_refs[menu_ref_capacity];
extern int16_t menu_ref_count;
extern string_entry string_table[string_table_capacity];
extern int16_t string_count;
extern char string_pool[string_pool_bytes];
extern int16_t string_pool_fill;

// Colours 0..interface_top of the display while a menu is up.
extern rgb_entry interface_colours[16];
extern int16_t interface_top;

extern int16_t bevel_width;       // 2
extern int16_t menu_arrow_size;   // 8, 10 on displays 1024 wide or more
extern int16_t menu_char_width;   // 10, 13
extern int16_t menu_char_height;  // 14, 19

inline constexpr int save_buffer_slots = 8;
inline constexpr size_t save_buffer_bytes = 40960;
extern uint8_t* save_buffers[save_buffer_slots];
extern int16_t save_buffer_count;

// Takes up to eight buffers, stopping at the first that cannot be had.
void allocate_save_buffers();
void release_save_buffers();

// Index of the item with this id. A match at index 0 does not end the scan,
// and an absent id gives 0 too, so callers must not rely on 0 meaning "none".
int16_t find_item(int16_t id);
