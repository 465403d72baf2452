// Two small display routines: a rectangle outline that is safe to draw
// twice in XOR, and the shrinking box shown when a command ends.
#pragma once

#include <cstdint>

// Four lines in the current colour, mode and line style; no pixel twice.
void draw_box(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// The completion animation; the picture is unchanged afterwards.
void show_done_box();
