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

// A line walked without spray is a whole disc at each end and outlines at
// every point between, one pixel apart. Where the brush's discs allow it
// (stroke_mask_path_usable), those cover exactly the whole discs at every
// point of the line, and the mask keeps only the line's points: the leftmost
// and rightmost on each of its rows. Every row of the stroke is then one
// run, found from the discs' rows, and painted once.
bool stroke_mask_path_usable();
// Adds a point of the line, walked from one end to the other.
void stroke_mask_path_point(int16_t x, int16_t y);
// Paints the discs at every point so far and forgets the line.
void stroke_mask_paint_path();
