/*
 * Draws the cursor into the picture by XOR and picks its colour for contrast with the pixel
 * beneath it. The shape follows from the mode, the current tool and the brush. Callers must draw
 * in pairs with the same place, mode, tool and size, or traces stay in the picture. A toggle kept
 * between calls tells the first of a pair from the second, so that the colour changes only between
 * pairs.
 */
#include "core/cursor.h"

#include <cstdlib>

#include "core/boxes.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

int16_t cursor_size = 19;
uint16_t cursor_pattern = 0x7777;
int16_t xor_colour = 15;
int16_t xor_colour_2 = 2;
int16_t cursor_contrast_toggle = 1;
int16_t cursor_contrast_count = 0;

namespace {

// Candidates for choose_cursor_colour, tried in this order; -1 ends the list.
constexpr int16_t contrast_masks[] = {0, 2, 3, 4, 13, 15, 65, 129, 131, 152, 193, 254, -1};

struct segment {
    int x0, y0, x1, y1;
};

void draw_segments(const segment* lines, int count) {
    for (int i = 0; i < count; ++i)
        drv_line(static_cast<int16_t>(lines[i].x0), static_cast<int16_t>(lines[i].y0),
                 static_cast<int16_t>(lines[i].x1), static_cast<int16_t>(lines[i].y1));
}

// Draws the lines twice: in the first colour with `first_pattern`, then in
// xor_colour_2 with `second_pattern`.
void two_passes(const segment* lines, int count, uint16_t first_pattern, uint16_t second_pattern) {
    drv_set_pattern(first_pattern);
    draw_segments(lines, count);
    drv_set_pattern(second_pattern);
    drv_set_colour(xor_colour_2);
    draw_segments(lines, count);
}

// Orientation bit 0x2 or 0x8 swaps width and height. Halves are whole numbers: at x 10 a width of
// 4 spans 8..11 and a width of 5 spans 8..12.
void stamp_box(int16_t x, int16_t y, uint16_t first_pattern, uint16_t second_pattern) {
    int16_t w = stamp_scaled ? stamp_scaled_width : stamp_width;
    int16_t h = stamp_scaled ? stamp_scaled_height : stamp_height;
    if (stamp_orientation & (0x2 | 0x8)) {
        int16_t t = w;
        w = h;
        h = t;
    }
    int16_t x0 = static_cast<int16_t>(x - w / 2);
    int16_t y0 = static_cast<int16_t>(y - h / 2);
    int16_t x1 = static_cast<int16_t>(x0 + w - 1);
    int16_t y1 = static_cast<int16_t>(y0 + h - 1);
    drv_set_pattern(first_pattern);
    draw_box(x0, y0, x1, y1);
    drv_set_pattern(second_pattern);
    drv_set_colour(xor_colour_2);
    draw_box(x0, y0, x1, y1);
}

}  // namespace

void draw_cursor(int16_t x, int16_t y, int16_t mode) {
    drv_set_mode(write_xor);
    // The toggle is 1 when this call puts the cursor up and 0 when it takes it away. Every sixth
    // showing looks for a new colour; the old cursor is off the picture by then, so the pixel read
    // is the picture's own.
    if (cursor_contrast_toggle) {
        cursor_contrast_count = static_cast<int16_t>(cursor_contrast_count + 1);
        if (cursor_contrast_count > 5) {
            cursor_contrast_count = 0;
            choose_cursor_colour(x, y);
        }
        cursor_contrast_toggle = 0;
    } else {
        cursor_contrast_toggle = 1;
    }
    drv_set_colour(xor_colour);

    // A size of 19 gives a half of 9 and a quarter of 4.
    const int s = cursor_size, h = cursor_size >> 1, q = cursor_size >> 2;
    const uint16_t pass_1 = cursor_pattern;
    // The bits the first pass leaves out: 0x7777 gives 0x8888.
    const uint16_t pass_2 = static_cast<uint16_t>(0xFFFF - cursor_pattern);
    const int tool = current_tool;
    bool brush_tool = tool == 2010 || tool == 2011;

    if (mode == 1) {
        const segment arrow[] = {{x, y, x + h, y}, {x, y, x, y - h}, {x, y, x + s, y - s}};
        two_passes(arrow, 3, pass_1, pass_2);
    } else if (tool == 2000) {
        const segment lines[] = {
            {x, y, x, y + s}, {x - h, y, x + h, y}, {x, y, x - q, y + q}, {x, y, x + q, y + q}};
        two_passes(lines, 4, pass_1, pass_2);
    } else if (tool == 2020 || tool == 2046 || tool == 2047 || tool == 2050) {
        const segment lines[] = {{x, y, x + s - 1, y - h + 1},
                                 {x, y - 1, x + h - 1, y - s + 1},
                                 {x + s, y - h, x + h, y - s}};
        two_passes(lines, 3, pass_1, pass_2);
    } else if (tool == 2025) {
        drv_set_pattern(0xF0F0);
        draw_box(x, y, static_cast<int16_t>(x + char_width), static_cast<int16_t>(y + char_height));
        drv_set_pattern(0x0F0F);
        drv_set_colour(xor_colour_2);
        draw_box(x, y, static_cast<int16_t>(x + char_width), static_cast<int16_t>(y + char_height));
    } else if (tool == 2040 || tool == 2041 || tool == 2043 || tool == 2045) {
        // The arms stop two pixels from the centre, so the pixel under the pointer and its
        // neighbours stay visible.
        const segment lines[] = {
            {x - s, y, x - 2, y}, {x + 2, y, x + s, y}, {x, y - s, x, y - 2}, {x, y + 2, x, y + s}};
        two_passes(lines, 4, 0xF0F0, 0x0F0F);
    } else if (brush_tool && brush_shape >= 1002 && brush_shape <= 1008) {
        // These brushes show their own dab in one solid pass, without xor_colour_2.
        drv_set_pattern(0xFFFF);
        dab_brush(x, y, 0, 0, brush_shape);
    } else if (brush_tool && brush_shape == 1009) {
        drv_set_pattern(0xFFFF);
        dab_brush(x, y, -1, -1, brush_shape);
    } else if (brush_tool && (brush_shape == 1010 || brush_shape == 1011)) {
        stamp_box(x, y, pass_1, pass_2);
    } else {
        const segment cross[] = {{x - s, y, x + s, y}, {x, y - s, x, y + s}};
        two_passes(cross, 2, pass_1, pass_2);
    }
}

// x indexes the row just read and must lie inside it; wait_event passes a pointer already clamped
// to the picture.
void choose_cursor_colour(int16_t x, int16_t y) {
    read_picture_row(y);
    int16_t p = row_pixels[x];
    int16_t best = -1;
    int16_t gain = 0;
    // The count of masks tried is also limited by colour_count: with 2 colours only masks 0 and 2
    // are compared.
    for (int i = 0; contrast_masks[i] != -1 && i < colour_count; ++i) {
        int16_t g = xor_contrast(p, contrast_masks[i]);
        // The strict comparison keeps the earliest of equal masks. If none changes the brightness,
        // xor_colour becomes -1.
        if (g > gain) {
            gain = g;
            best = contrast_masks[i];
        }
    }
    xor_colour = best;
}

// Compares the sums of red, green and blue, so two different hues of equal sum count as no
// contrast. Masking to 8 bits keeps both indices within 256 entries.
int16_t xor_contrast(int16_t index, int16_t mask) {
    int j = (index ^ mask) & 0xFF;
    const rgb_entry& a = palette[j];
    const rgb_entry& b = palette[index & 0xFF];
    return static_cast<int16_t>(std::abs((a.red + a.green + a.blue) - (b.red + b.green + b.blue)));
}
