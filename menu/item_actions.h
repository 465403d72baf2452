// What a menu item does when it is activated, and the answer of the last
// question box.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"

// 1 when the last question box was closed with its declining button.
extern int16_t dialog_answer;

// Runs the item's action. done != 0 asks the menu to close; next >= 0 names
// the menu to show next (callers preset it to -1).
void run_item_action(int16_t& done, int16_t& next, menu_item& item);
