// Lines of brush dabs: a 4-connected Bresenham walk with a dab at rest at
// each end, spraying and stepping colours as the drawing flags say.
#pragma once

#include <cstdint>

// Stops early, with the end dab where it stopped, when a key is waiting.
void brush_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t shape, int16_t step);
