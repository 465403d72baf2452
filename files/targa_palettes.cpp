/*
 * Picks one of four fixed palettes, loads it, and maps pixels to its entries. The load must come
 * before the first mapping, and with the same mode, because the dithered mappings depend on the
 * levels and thresholds it sets.
 */
#include "files/targa_palettes.h"

#include "core/palette.h"
#include "driver/display_driver.h"
#include "files/ordered_dither.h"
#include "tools/brush_state.h"

namespace {

int16_t component(double v) {
    return static_cast<int16_t>(v);
}

int16_t q(int v, int16_t x, int16_t y) {
    return dither_level(static_cast<int16_t>(v), x, y);
}

// A display of fewer than sixteen colours shows as many greys as it has,
// and the eight full colours only when it has eight: an index past its last
// colour would be shown as the last.
int16_t grey_levels() {
    // The highest grey level, not the count: 4 colours give 3, so the greys are 0, 85, 170 and
    // 255.
    return colour_count < 16 ? static_cast<int16_t>(colour_count - 1) : int16_t{15};
}

}  // namespace

int16_t choose_targa_palette_mode() {
    if ((drawing_flags & flag_targa_load) != 0 && colour_count >= 8)
        return colour_count == 256 ? targa_cube : targa_sixteen;
    return colour_count < 256 ? targa_few_greys : targa_many_greys;
}

void load_targa_palette(int16_t mode) {
    switch (mode) {
        // Entries 0 to 39 keep their colours. The top corner is 40 + 180 + 30 + 5 = 255, and
        // neighbouring levels differ by 51.
        case targa_cube:
            dither_levels = 5;
            for (int r = 0; r <= 5; ++r)
                for (int g = 0; g <= 5; ++g)
                    for (int b = 0; b <= 5; ++b)
                        palette[40 + 36 * r + 6 * g + b] = rgb_entry{
                            static_cast<int16_t>(255 * r / 5), static_cast<int16_t>(255 * g / 5),
                            static_cast<int16_t>(255 * b / 5)};
            break;
        case targa_sixteen:
            dither_levels = 1;
            for (int i = 0; i < 8; ++i) {
                const int r = (i >> 2) & 1, g = (i >> 1) & 1, b = i & 1;
                palette[i] = rgb_entry{static_cast<int16_t>(255 * r), static_cast<int16_t>(255 * g),
                                       static_cast<int16_t>(255 * b)};
                // Written even on an 8-colour display, where targa_pixel_index never picks these
                // entries.
                palette[8 + i] =
                    rgb_entry{static_cast<int16_t>(128 * r), static_cast<int16_t>(128 * g),
                              static_cast<int16_t>(128 * b)};
            }
            break;
        case targa_few_greys:
            dither_levels = grey_levels();
            for (int i = 0; i <= dither_levels; ++i) {
                // Adding a half before the cast rounds to nearest, since the cast alone cuts off.
                const int16_t v = component(i * 255.0 / dither_levels + 0.5);
                palette[i] = rgb_entry{v, v, v};
            }
            break;
        // Leaves before the thresholds are built, so dither_levels and the table stay as they
        // were; the mapping for this mode uses neither.
        case targa_many_greys:
            for (int i = 16; i <= 255; ++i) {
                const int16_t v = component((i - 16) * 255.0 / 239.0 + 0.5);
                palette[i] = rgb_entry{v, v, v};
            }
            return;  // no dithering
        default:
            return;
    }
    build_dither_thresholds();
}

int16_t targa_pixel_index(int16_t mode, int red, int green, int blue, int16_t x, int16_t y) {
    switch (mode) {
        case targa_cube:
            return static_cast<int16_t>(40 + 36 * q(red, x, y) + 6 * q(green, x, y) +
                                        q(blue, x, y));
        // All three components must be below 85, so tripled they reach 252 at most and stay within
        // a byte. Red at level 1 alone gives 8 + 4 = 12, the half-bright red.
        case targa_sixteen:
            // Dark pixels go to the half-bright colours, tripled for this pixel only.
            if (red < 85 && green < 85 && blue < 85 && colour_count >= 16)
                return static_cast<int16_t>(8 + 4 * q(3 * red, x, y) + 2 * q(3 * green, x, y) +
                                            q(3 * blue, x, y));
            return static_cast<int16_t>(4 * q(red, x, y) + 2 * q(green, x, y) + q(blue, x, y));
        case targa_few_greys:
            // The weights add up to 109, so white stays 255 before dithering.
            return q((37 * red + 40 * green + 32 * blue) / 109, x, y);
        case targa_many_greys:
            // Dividing by 116 instead of 109 fits the 240 greys: white gives 27795 / 116 = 239,
            // plus 16 is 255, the last entry.
            return static_cast<int16_t>((37 * red + 40 * green + 32 * blue) / 116 + 16);
        default:
            return 0;
    }
}
