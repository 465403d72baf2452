// The fixed colour scheme of slides: colour numbers 0 to 255 as red, green
// and blue. 1 to 6 are the primaries and secondaries, 7 white, 8 and 9 and
// 250 to 255 greys, 10 to 249 twenty-four hues in five brightness levels at
// full (even) and half (odd) saturation.
#pragma once

#include <cstdint>

#include "driver/rgb_entry.h"

rgb_entry slide_colour_rgb(int16_t n);
