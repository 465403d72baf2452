/*
 * Counts polls and, once more than cycle_delay have passed, advances the phase, rebuilds the range
 * in display_palette from palette and sends it to the driver.
 */
#include "core/colour_cycling.h"

#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"

int16_t cycle_delay = 31;
int16_t cycle_tick = 0;
int16_t cycle_phase = 0;
int16_t cycle_held_top = -1;

void colour_cycle_tick() {
    cycle_tick = static_cast<int16_t>(cycle_tick + 1);
    if (cycle_tick <= cycle_delay) return;
    cycle_tick = 0;
    cycle_phase = static_cast<int16_t>(cycle_phase + 1);
    if (cycle_phase > range_last - range_first) cycle_phase = 0;
    // A range that does not lie inside the palette turns nothing.
    if (range_first < 0 || range_length < 1 || range_first + range_length > 256) return;
    for (int i = 0; i < range_length; ++i) {
        // With a length of 4 and a phase of 1, entry 3 goes to place 0; adding the length keeps a
        // negative phase in range.
        int place = ((i + cycle_phase) % range_length + range_length) % range_length;
        display_palette[range_first + place] = palette[range_first + i];
    }
    // A hold up to 15 over a range of 10..20 sends only 16..20.
    int16_t first = range_first > cycle_held_top ? range_first : word(cycle_held_top + 1);
    if (first <= range_last) drv_set_palette(first, range_last, display_palette);
    drv_wait(1);
}

int16_t hold_cycled_colours(int16_t top) {
    int16_t before = cycle_held_top;
    cycle_held_top = top;
    return before;
}
