// Menus on the screen: showing a menu at the pointer, working in it and
// taking it away again, and the state of the text field being edited.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"
#include "tools/tool_state.h"

// Id of the text field of the menu being shown, 0 when none.
extern int16_t active_text_field;
// The selection in the active text field, character positions.
extern int16_t text_sel_start;
extern int16_t text_sel_end;
// Set for one closing of a menu: its image stays on the screen.
extern int16_t keep_menu_image;

// How a call of show_menu ended.
enum : int16_t {
    menu_left = 0,          // by an item, a key other than Esc or End, or a missing menu
    menu_left_outside = 1,  // by a click outside its menus
    menu_not_shown = 2,     // the screen under a menu could not be saved
    menu_left_by_key = 3,   // by Esc or End
    menu_closed = 4,        // by a request to close the window
};

// Shows the menu and returns when the user has left it. A request to close
// the window closes menus and leaves the request for the main loop, which
// asks the quit question. A message box is answered where it stands: in a
// box, menu hot keys switch to no other menu, and over another menu Alt with
// a click (help) does not either; a help page shown from a box goes back to
// it when closed; a close request waits until the box is answered, unless
// `close_answers` (the quit question).
int16_t show_menu(int16_t menu_id, bool box = false, bool close_answers = false);

// Every pixel the menu's items draw, in menu coordinates: their rectangles
// grown by what they draw outside them. x1 < x0 for a menu without items.
rect menu_drawn_box(const menu_def& menu);

// The least screen on which every menu shows whole as placed: the widest
// and the tallest of the menus' item boxes (0 by 0 without menus).
void menus_need(int16_t& width, int16_t& height);

// 1 when (x, y), in menu coordinates, lies in the item's rectangle, edges included.
int16_t point_in_item(int16_t x, int16_t y, const menu_item& item);

// Where a menu w by h pixels goes around the anchor: centred on it, then
// pushed inside the view.
void place_menu(int16_t anchor_x, int16_t anchor_y, int16_t w, int16_t h, int16_t& left,
                int16_t& bottom);
