// The interface colours on a display of fewer colours than the menu file
// names: while a menu is up the display's entries hold those of the
// interface colours that lie farthest apart, and every colour an item asks
// for is drawn as the nearest entry, its text and lines never in the entry
// of its fill. A display with all the interface colours shows them as they
// are.
#pragma once

#include <cstdint>

#include "driver/rgb_entry.h"

// True when the display has fewer colours than interface_top + 1.
bool interface_colours_mapped();

// On such a display, puts into `colours` 0..colour_count - 1 the interface
// colours to show: first the commonest fill of the menus' items, then each
// time the colour farthest from those taken.
void choose_shown_colours(rgb_entry* colours);

// Notes what display entries 0..interface_top show from now on.
void note_shown_colours(const rgb_entry* colours);

// The display entry that shows interface colour c: c itself on a display
// with all the interface colours, and for c beyond them.
int16_t shown_colour(int16_t c);

// As shown_colour, but never the entry that shows `fill`: text and lines
// take the nearest other entry when theirs would show alike.
int16_t shown_apart(int16_t c, int16_t fill);
