// The help page of a menu item, read from the help file.
#pragma once

#include <cstdint>

// Shows the help of the item with this id.
void show_help(int16_t item_id);
