// Menus on the screen: showing a menu at the pointer, working in it and
// taking it away again, and the state of the text field being edited.
#pragma once

#include <cstdint>

// Id of the text field of the menu being shown, 0 when none.
extern int16_t active_text_field;
// The selection in the active text field, character positions.
extern int16_t text_sel_start;
extern int16_t text_sel_end;

// Shows the menu and returns when the user has left it.
void show_menu(int16_t menu_id);
