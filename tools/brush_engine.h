// The brush engine: one dab of the current brush shape, lines and circles
// made of dabs.
#pragma once

#include <cstdint>

// One dab of `shape` at (x, y); (dx, dy) is the direction of movement,
// (0, 0) for a brush at rest and (-1, -1) for the spray's preview.
void dab_brush(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t shape);
