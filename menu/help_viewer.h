// The help page of a menu item: its topic in PAINT_HP.DAT copied into the
// page strings 304 (the title) to 316, which menu 220 shows.
#pragma once

#include <cstdint>

// Fills the page strings with the topic of the item with this id; the
// caller then shows menu 220.
void show_help(int16_t item_id);
