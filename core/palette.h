// The picture's palette and the colour model: the 256 colours the program
// uploads to the chart driver, the working copy that colour cycling shows,
// the colour range, the default palette built at start-up and the
// hue-lightness-saturation conversion that generates its tints.
#pragma once

#include <cstdint>

#include "driver/rgb_entry.h"

// The colours of the picture; entry i is the colour of palette index i.
extern rgb_entry palette[256];
// What colour cycling shows; only the entries of the colour range are written.
extern rgb_entry display_palette[256];

// The colour range shared by colour stepping, gradients and cycling;
// range_length = range_last - range_first + 1.
extern int16_t range_first;   // 1
extern int16_t range_last;    // 15
extern int16_t range_length;  // 15

// Eight primaries twice over, then fifteen hues of sixteen tints each;
// uploads entries 0 .. colour_count - 1.
void build_default_palette();

// Double-hexcone HLS to red, green and blue, each 0 to 255 (truncated).
void hls_to_rgb(float hue, float lightness, float saturation, int16_t& red, int16_t& green,
                int16_t& blue);
// One channel's intensity, 0.0 to 1.0, for a hue between the two levels.
double hls_value(float hue, float lo, float hi);

// Squared distance of two colours in red, green and blue: what the nearest
// colour is wherever one colour stands in for another.
int32_t colour_distance(const rgb_entry& a, const rgb_entry& b);

// Uploads palette entries 0 .. colour_count - 1 to the display.
void upload_palette();
