// Circles: the rasteriser shared by previews, disc brushes and filled
// circles, and circles made of brush dabs.
#pragma once

#include <cstdint>

// Modes of draw_circle.
enum : int16_t {
    circle_outline = 0,  // outline points, or the driver's own circle
    circle_rows = 1,     // one line per row
    circle_spans = 2,    // one fill span per row, in the fill style
};

void draw_circle(int16_t cx, int16_t cy, int16_t radius, int16_t mode);

// Four dabs at rest at each outline position, stepping colours every
// `step` dabs; stops when a key is waiting.
void brush_circle(int16_t cx, int16_t cy, int16_t radius, int16_t shape, int16_t step);

// The pixels draw_circle paints around (0, 0) with the driver's own circle
// left aside, as runs (x0, x1, y) instead of lines and plots; a run of one
// pixel stands for a plot.
void trace_circle(int16_t radius, int16_t mode, void (*pixels)(int16_t x0, int16_t x1, int16_t y));
