// State of the fills: the gradient, its jitter, the captured fill pattern,
// the seed stack and the set of colours a flood fill may replace.
#pragma once

#include <cstdint>

// Radius -1: linear from (x0, y0) to (x1, y1); above 0: radial around (x0, y0).
struct gradient_def {
    int16_t x0 = 0, y0 = 0, x1 = 255, y1 = 255, radius = -1;
};
extern gradient_def gradient;
extern int16_t gradient_jitter;  // 0

inline constexpr int pattern_side = 64;
extern int16_t pattern_width;   // 1 .. 64
extern int16_t pattern_height;  // 1 .. 64
// Row r starts at r * pattern_width.
extern uint8_t pattern_pixels[pattern_side * pattern_side];

// The largest page a fill holds row by row.
inline constexpr int fill_max_columns = 2048;
inline constexpr int fill_max_rows = 2048;

// Points with x in the low 16 bits and y in the high 16 bits. A fill pushes
// a point of a row only from a span it painted on the row above or below,
// one for each run the span touches, and paints no pixel twice: no pixel is
// pushed more than twice, so on the largest page the stack never fills and
// no seed is lost.
inline constexpr int32_t fill_stack_size = 2 * fill_max_columns * fill_max_rows + 1;
extern uint32_t fill_stack[fill_stack_size];
extern int32_t fill_stack_count;  // 0 .. fill_stack_size

// Index k is bit k % 16 of word k / 16.
extern uint16_t fillable_colours[16];
