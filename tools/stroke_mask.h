// The pixels of a line of disc dabs gathered before they are painted, so
// that each row of the stroke is painted once, a run at a time, instead of
// a driver call for every point of every dab. Used only where that gives
// the same pixels: replace mode, solid lines, one colour for the whole
// line, and the program's own circles.
#pragma once

#include <cstdint>

// Whether the disc dabs of a line between these ends, sprayed as the
// drawing flags say, may be gathered.
bool stroke_mask_usable(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Adds the pixels of one disc dab: the outline when moving, the whole disc
// at rest.
void stroke_mask_dab(int16_t x, int16_t y, bool moving);
// Paints what was gathered, each run of a row with one filled rectangle,
// and empties the mask.
void stroke_mask_paint();
