// Ordered dithering of the Targa reader: an 8 x 8 Bayer threshold table and
// the quantiser that brings a 0..255 component down to 0 .. L levels.
#pragma once

#include <cstdint>

// T(x, y) = trunc(4 * B(x mod 8, y mod 8) * 255 / 256 + 0.5) of the Bayer
// index matrix B; its first row reads 0, 128, 32, 159, 8, 135, 40, 167.
extern uint8_t dither_thresholds[8][8];  // [y][x]
// L: the highest level dither_level gives.
extern int16_t dither_levels;

void build_dither_thresholds();

// a = value * L; the level is a div 255, one more when T(x, y) < a mod 255.
int16_t dither_level(int16_t value, int16_t x, int16_t y);
