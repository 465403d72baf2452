// Colour cycling: every few polls the colours of the colour range move one
// place up on the display, the last wrapping to the first, while the
// picture's pixels and palette stay as they are.
#pragma once

#include <cstdint>

extern int16_t cycle_delay;  // 31: polls between steps, less one
extern int16_t cycle_tick;   // 0: polls since the last step
extern int16_t cycle_phase;  // 0: places the range is turned by

// One poll's worth of cycling; poll_input calls it while drawing_flags has
// flag_colour_cycle.
void colour_cycle_tick();
