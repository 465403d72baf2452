/*
 * Storage shared by the menu loader, which appends to the tables and advances their counts, and
 * the menu runtime, which finds items by id through a linear scan.
 */
#include "menu/menu_tables.h"

#include <new>

menu_item menu_items[menu_item_capacity];
int16_t menu_item_count = 0;
menu_def menu_defs[menu_def_capacity];
int16_t menu_def_count = 0;
int16_t menu_refs[menu_ref_capacity];
int16_t menu_ref_count = 0;
string_entry string_table[string_table_capacity];
int16_t string_count = 0;
char string_pool[string_pool_bytes];
int16_t string_pool_fill = 0;

rgb_entry interface_colours[16];
int16_t interface_top = 0;

int16_t bevel_width = 2;
int16_t menu_arrow_size = 8;
int16_t menu_char_width = 10;
int16_t menu_char_height = 14;

uint8_t* save_buffers[save_buffer_slots];
int16_t save_buffer_count = 0;

void allocate_save_buffers() {
    // Frees any earlier set first, so a repeated call leaks nothing and slots past a failed
    // allocation stay null.
    release_save_buffers();
    for (int i = 0; i < save_buffer_slots; ++i) {
        save_buffers[i] = new (std::nothrow) uint8_t[save_buffer_bytes];
        if (save_buffers[i] == nullptr) break;
        ++save_buffer_count;
    }
}

void release_save_buffers() {
    for (uint8_t*& buffer : save_buffers) {
        delete[] buffer;
        buffer = nullptr;
    }
    save_buffer_count = 0;
}

int16_t find_item(int16_t id) {
    int16_t found = 0;
    for (int16_t i = 0; i < menu_item_count; ++i) {
        if (menu_items[i].id != id) continue;
        found = i;
        // With ids 5, 7, 5 a search for 5 gives 2, the later duplicate; with 7, 5, 5 it gives 1.
        if (i != 0) break;
    }
    return found;
}
