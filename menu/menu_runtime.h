// Menus on the screen: showing a menu at the pointer, working in it and
// taking it away again, and the state of the text field being edited.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"

// Id of the text field of the menu being shown, 0 when none.
extern int16_t active_text_field;
// The selection in the active text field, character positions.
extern int16_t text_sel_start;
extern int16_t text_sel_end;
// Set for one closing of a menu: its image stays on the screen.
extern int16_t keep_menu_image;

// Shows the menu and returns when the user has left it.
void show_menu(int16_t menu_id);

// 1 when (x, y), in menu coordinates, lies in the item's rectangle, edges included.
int16_t point_in_item(int16_t x, int16_t y, const menu_item& item);

// Where a menu w by h pixels goes around the anchor: centred on it, then
// pushed inside the view.
void place_menu(int16_t anchor_x, int16_t anchor_y, int16_t w, int16_t h, int16_t& left,
                int16_t& bottom);
