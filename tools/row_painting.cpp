#include "tools/row_painting.h"

#include "core/words.h"
#include "driver/display_driver.h"

int16_t span_colours[plane_buffer_bytes];

bool row_paintable(int16_t x_left, int16_t x_right, int16_t y) {
    bool layout = packed_pixels != 1 || pixels_per_word == 2 || pixels_per_word == 4;
    return x_left >= 0 && x_right < picture_width && x_right < plane_buffer_bytes && y >= 0 &&
           y < picture_height && layout && drv_mode_sent() == write_replace;
}

// Pixels x_left .. x_left + count - 1 of row y in span_colours, as a plot
// each in replace mode leaves them: the row read back and written again
// with the pixels changed, or when a colour is one the row data cannot
// hold as such, a plot each. The drawing colour ends as the last plot's.
void paint_span_colours(int16_t x_left, int16_t y, int count) {
    if (count <= 0) return;
    bool as_rows = true;
    for (int i = 0; i < count; ++i) as_rows = as_rows && span_colours[i] >= 0;
    if (!as_rows) {
        for (int i = 0; i < count; ++i) {
            drv_set_colour(span_colours[i]);
            drv_plot(word(x_left + i), y);
        }
        return;
    }
    int16_t last = word(x_left + count - 1);
    int planes = packed_pixels == 1 ? 1 : plane_count;
    uint8_t* row = plane_buffers[0];
    const int16_t* colour = span_colours;
    for (int p = 0; p < planes; ++p) {
        drv_read_row(0, y, last, y, word(p), row, plane_buffer_bytes);
        if (packed_pixels == 1 && pixels_per_word == 2) {
            for (int i = 0; i < count; ++i)
                row[x_left + i] = static_cast<uint8_t>(clamp_colour(colour[i]));
        } else if (packed_pixels == 1) {
            // Four pixels a word, the leftmost in the lowest nibble.
            for (int i = 0; i < count; ++i) {
                int x = x_left + i, at = x / 4 * 2 + x % 4 / 2, shift = x % 2 * 4;
                unsigned v = static_cast<uint16_t>(clamp_colour(colour[i]));
                row[at] = static_cast<uint8_t>((row[at] & ~(0xFu << shift)) | (v & 0xFu) << shift);
            }
        } else {
            // Sixteen pixels a word, the leftmost in bit 0.
            for (int i = 0; i < count; ++i) {
                int x = x_left + i, at = x / 16 * 2 + x % 16 / 8;
                unsigned v = static_cast<uint16_t>(clamp_colour(colour[i])), bit = 1u << (x % 8);
                row[at] = static_cast<uint8_t>((v >> p) & 1u ? row[at] | bit : row[at] & ~bit);
            }
        }
        drv_write_row(0, y, last, y, word(p), row, plane_buffer_bytes);
    }
    drv_set_colour(span_colours[count - 1]);
}
