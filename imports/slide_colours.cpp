/*
 * Works out a slide colour from its number alone: the range n falls in sets sector, step, value
 * and saturation, which the common sums turn into channels; sector 0 leaves all three at v, a grey
 * or black.
 */
#include "imports/slide_colours.h"

rgb_entry slide_colour_rgb(int16_t n) {
    int s = 0, b = 0, v = 0, d = 0;  // sector, step, value, saturation code
    if (n <= 0 || n > 255) {
        // black
    } else if (n <= 6) {
        s = n;
        v = 255;
        d = 2;
    } else if (n <= 9) {
        // 7, 8 and 9 give 255, 85 and 170.
        v = (((n + 1) % 3) * 255 + 257) / 3;
    } else if (n <= 249) {
        // 35 gives s = 1, b = 2, v = 153 and d = 1, hence lo = 77, q = 115 and the colour 153,
        // 115, 77.
        s = (n + 30) / 40;
        b = ((n + 30) % 40) / 10;
        v = ((5 - (n % 10) / 2) * 255 + 3) / 5;
        d = n % 2 == 1 ? 1 : 2;
    } else {
        v = 255 * (n - 248) / 7;
    }
    const int lo = ((2 - d) * v + 1) / 2;
    const int p = ((8 - d * b) * v + 4) / 8;
    const int q = ((8 - (4 - b) * d) * v + 4) / 8;
    int red = v, green = v, blue = v;
    switch (s) {
        case 1:
            green = q, blue = lo;
            break;
        case 2:
            red = p, blue = lo;
            break;
        case 3:
            red = lo, blue = q;
            break;
        case 4:
            red = lo, green = p;
            break;
        case 5:
            red = q, green = lo;
            break;
        case 6:
            green = lo, blue = p;
            break;
        default:
            break;
    }
    return rgb_entry{static_cast<int16_t>(red), static_cast<int16_t>(green),
                     static_cast<int16_t>(blue)};
}
