// The screen under an open menu: saved into the menu save buffers plane by
// plane, split by rows over several buffers when one is too small, and
// written back when the menu closes.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

// Bit n set while save buffer n holds a saved area.
extern int16_t save_slots_busy;
// The screen rectangle each slot holds.
extern rect save_rects[8];

// Saves the rectangle, widened to whole 16-pixel words; returns the mask of
// the slots that hold it, 0 when it could not be saved whole (nothing is
// then kept).
int16_t save_screen(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Writes the slots of the mask back in ascending order and frees them.
void restore_screen(int16_t save_mask);
// The lowest free slot, marked busy, or -1 with a console message.
int16_t take_save_slot();
void free_save_slot(int16_t slot);
// Frees the slots of the mask without writing them back.
void release_save_mask(int16_t save_mask);
