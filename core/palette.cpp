/*
 * Generates the picture's default colours and hands them to the display driver. The start-up build
 * turns hue and lightness pairs into shared palette entries, sampling one hue curve three times
 * per colour, 120 degrees apart. The finished entries are then uploaded together.
 */
#include "core/palette.h"

#include "driver/display_driver.h"

rgb_entry palette[256];
rgb_entry display_palette[256];

int16_t range_first = 1;
int16_t range_last = 15;
int16_t range_length = 15;

double hls_value(float hue, float lo, float hi) {
    while (hue < 0) hue = hue + 360;
    while (hue > 360) hue = hue - 360;
    // The levels and the hue take part in double precision.
    double low = lo, high = hi, h = hue;
    // The curve climbs over 0 to 60, holds until 180, falls until 240, then stays low; hue 30
    // gives the midpoint.
    if (h < 60) return low + (high - low) * h / 60;
    if (h < 180) return high;
    if (h < 240) return low + (high - low) * (240 - h) / 60;
    return low;
}

namespace {

int16_t channel(double intensity) {
    return static_cast<int16_t>(intensity * 255);
}

}  // namespace

void hls_to_rgb(float hue, float lightness, float saturation, int16_t& red, int16_t& green,
                int16_t& blue) {
    double l = lightness, s = saturation;
    // The two levels lie evenly around the lightness: 0.8 with saturation 0.2 gives 0.84 and 0.76,
    // so channels run from 193 to 214.
    float m2 = static_cast<float>(l <= 0.5 ? l * (1 + s) : l + s - l * s);
    float m1 = static_cast<float>(2 * l - m2);
    if (saturation == 0) {
        red = green = blue = channel(l);
        return;
    }
    red = channel(hls_value(static_cast<float>(hue + 120.0), m1, m2));
    green = channel(hls_value(hue, m1, m2));
    blue = channel(hls_value(static_cast<float>(hue - 120.0), m1, m2));
}

void build_default_palette() {
    for (int i = 0; i < 16; ++i) {
        // Bit 3 of the index is ignored, so entries 5 and 13 are both magenta.
        palette[i].red = (i & 1) ? 255 : 0;
        palette[i].green = (i & 2) ? 255 : 0;
        palette[i].blue = (i & 4) ? 255 : 0;
    }
    int entry = 16;
    for (int k = 0; k < 15; ++k) {
        float hue = static_cast<float>(22.5 * k);
        // Single-precision steps: the sixteenth subtraction lands just below
        // 0.2, so every hue gets exactly sixteen tints.
        for (float lightness = 0.8f; lightness > 0.2 && entry < 256; lightness -= 0.0375f) {
            rgb_entry& e = palette[entry++];
            hls_to_rgb(hue, lightness, 1 - lightness, e.red, e.green, e.blue);
        }
    }
    upload_palette();
}

int32_t colour_distance(const rgb_entry& a, const rgb_entry& b) {
    // Black to white gives 195075, too large for 16 bits.
    const int32_t r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

void upload_palette() {
    drv_set_palette(0, static_cast<int16_t>(colour_count - 1), palette);
}
