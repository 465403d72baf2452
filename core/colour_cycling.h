// Colour cycling: every few polls the colours of the colour range move one
// place up on the display, the last wrapping to the first, while the
// picture's pixels and palette stay as they are.
#pragma once

#include <cstdint>

extern int16_t cycle_delay;  // 31: polls between steps, less one
extern int16_t cycle_tick;   // 0: polls since the last step
extern int16_t cycle_phase;  // 0: places the range is turned by
// -1: entries 0..cycle_held_top are left as the display shows them (a menu's
// own colours), though the cycle goes on turning them in display_palette.
extern int16_t cycle_held_top;

// One poll's worth of cycling; poll_input calls it while drawing_flags has
// flag_colour_cycle.
void colour_cycle_tick();

// Holds entries 0..top on the display (-1 holds none); returns the hold it
// replaces, for the caller to put back.
int16_t hold_cycled_colours(int16_t top);
