// Pixels painted a row at a time: the colours of a run of one row gathered
// first, then written as row data, leaving the page as a plot each in
// replace mode would. Spans of gradients and patterns and the rows of a
// Targa picture use it.
#pragma once

#include <cstdint>

#include "driver/picture_row.h"

// The run's colours, from its leftmost pixel.
extern int16_t span_colours[plane_buffer_bytes];

// Whether row y from x_left to x_right can take its colours from
// span_colours: inside the picture, in replace mode, on a layout whose row
// data is known here.
bool row_paintable(int16_t x_left, int16_t x_right, int16_t y);

// Pixels x_left .. x_left + count - 1 of row y in span_colours, as a plot
// each in replace mode leaves them; the drawing colour ends as the last
// pixel's.
void paint_span_colours(int16_t x_left, int16_t y, int count);

// The pixels of row y whose bits are set in `mask` (pixel x is bit x % 64
// of word x / 64, `words` words), all in `colour`, or each pixel x in
// colours[x] when `colours` is given (2048 of them), colours the display
// has: as a plot each, or a solid line over each run, in replace mode
// leaves them.
void paint_row_mask(int16_t y, const uint64_t* mask, int words, uint8_t colour,
                    const uint8_t* colours = nullptr);

// As paint_span_colours for colours 0 to 255 given as bytes, which the row
// data always holds (those beyond the display's as its last).
void paint_span_indexes(int16_t x_left, int16_t y, int count, const uint8_t* colours);
