// The brush engine: one dab of the current brush shape, and the colour step
// that walks the drawing colour through the colour range along a stroke.
#pragma once

#include <cstdint>

// Brush shapes.
enum : int16_t {
    brush_pixel = 1000,
    brush_none = 1001,
    brush_star = 1002,
    brush_horizontal_bar = 1003,
    brush_vertical_bar = 1004,
    brush_cross = 1005,
    brush_rising_diagonal = 1006,
    brush_falling_diagonal = 1007,
    brush_square = 1008,
    brush_disc = 1009,
    brush_stamp_opaque = 1010,
    brush_stamp_transparent = 1011,
};

// One dab of `shape` at (x, y); (dx, dy) is the direction of movement,
// (0, 0) for a brush at rest and (-1, -1) for the spray's preview.
void dab_brush(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t shape);

// One dab at rest that always shows the whole brush, a stamp too, whatever
// the spacing of the stroke under way; for previews, which leave that
// spacing as they found it. With room > 0 a stamp wider or taller than room
// pixels is shown scaled down to fit, so that it stays inside its preview.
void dab_whole_brush(int16_t x, int16_t y, int16_t shape, int16_t room = 0);

// With colour stepping on and colour_1 inside the range: counts one dab in
// `count`, and every `step` dabs moves colour_1 on by one (wrapping inside
// the range) and makes it the drawing colour.
void colour_step(int16_t& count, int16_t step);

// How many dabs of a stroke a stamp skips between two that paint.
int16_t stamp_spacing();
