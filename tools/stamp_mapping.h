// Where the pixels of the stamp land: scaling, mirrors and turns of a stamp
// pixel, and painting it (or its scaled cell) into the picture. The picture
// reader calls plot_stamp_pixel for every stamp pixel it paints.
#pragma once

#include <cstdint>

struct stamp_point {
    int16_t u = 0, v = 0;
};

// Scaled, mirrored (drawing flags), half-turned, then quarter-turned by
// bit 2 and afterwards by bit 8 of stamp_orientation, in that order.
stamp_point map_stamp_point(int16_t u, int16_t v);

// Paints stamp pixel (u, v) of a stamp placed with its lower-left corner at
// (ox, oy) in the current drawing colour; inside the picture only.
void plot_stamp_pixel(int16_t ox, int16_t oy, int16_t u, int16_t v);
