// Spans: one run of pixels on one row in the current fill style (solid,
// gradient through the colour range, or the tiled pattern), the building
// block of flood fills, filled boxes and filled circles.
#pragma once

#include <cstdint>

// Paints x_left .. x_right on row y; nothing when x_left > x_right. A key
// waiting stops a gradient or pattern span early.
void fill_span(int16_t x_left, int16_t x_right, int16_t y);

// What the spans of the action in progress paint.
enum class span_style { none, solid, gradient, pattern };
span_style current_span_style();

// Where gradient spans put each pixel, the gradient's measures taken once:
// the colour of (x, y) with `jitter` added to its place.
class gradient_places {
public:
    gradient_places();
    int16_t colour(int x, int y, int16_t jitter) const;

private:
    double len_ = 1.0, cs_ = 0.0, sn_ = 0.0;
};

// The pattern's colour at (x, y), tiled from the picture's origin.
int16_t pattern_colour(int x, int y);
