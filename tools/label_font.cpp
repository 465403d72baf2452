/*
 * Draws a text as scaled strokes through the driver. draw_label settles the cell width and the
 * first character shown, turns the cell into 16.16 steps ux and uy per glyph unit, and places the
 * origin. For each character glyph_of then finds the stroke bytes, draw_glyph draws them, and the
 * origin moves on by one cell. Points keep their fraction until they go to the driver.
 */
#include "tools/label_font.h"

#include <algorithm>
#include <cstring>

#include "driver/display_driver.h"

namespace {

// Positions are 16.16 fixed point in 32 bits, wrapping as 32-bit long
// arithmetic does.
int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(value);
}
int16_t pixel_of(int32_t fixed) {
    // The shift rounds down below zero too: -32768, half a pixel, gives -1.
    return static_cast<int16_t>(fixed >> 16);
}
int16_t wrap16(int value) {
    return static_cast<int16_t>(value);
}

struct glyph {
    const uint8_t* begin;
    const uint8_t* end;
};

// Codes without a glyph of their own show character 0's box.
glyph glyph_of(unsigned char code) {
    // index[code + 1] must exist, so code 127 and above take the box, as does a code whose range
    // is empty.
    if (code < label_glyph_count - 1) {
        uint16_t from = label_font.index[code], to = label_font.index[code + 1];
        if (from < to && to <= label_stroke_bytes)
            return {label_font.strokes + from, label_font.strokes + to};
    }
    return {label_font.strokes + label_font.index[0], label_font.strokes + label_font.index[1]};
}

void draw_glyph(glyph g, int32_t ox, int32_t oy, int32_t ux, int32_t uy, bool bold) {
    int32_t px = ox, py = wrap32(int64_t{oy} + uy);
    for (const uint8_t* s = g.begin; s != g.end; ++s) {
        int x = (*s >> 3) & 7, y = *s & 7;
        int32_t qx = wrap32(ox + int64_t{x} * ux), qy = wrap32(oy + int64_t{y} * uy);
        if (*s & label_pen_down) {
            drv_line(pixel_of(px), pixel_of(py), pixel_of(qx), pixel_of(qy));
            if (bold)
                drv_line(wrap16(pixel_of(px) + 1), pixel_of(py), wrap16(pixel_of(qx) + 1),
                         pixel_of(qy));
        }
        px = qx;
        py = qy;
    }
}

}  // namespace

int16_t draw_label(const char* text, int16_t x0, int16_t y0, int16_t x1, int16_t y1,
                   int16_t cell_width, int16_t cell_height, int16_t flags) {
    if (text == nullptr) return 0;
    int16_t n = wrap16(static_cast<int>(std::min<size_t>(std::strlen(text), 32767)));
    if (n == 0) return 0;
    bool centred = (flags & label_centred) != 0;
    int16_t cw = cell_width;
    int first = 0;
    int16_t bw = wrap16(x1 - x0 + 1);
    if (wrap16(n * cw) > bw) {
        // With 11 characters of 8 pixels in a box 60 wide, centred cells shrink to 60 / 12 = 5;
        // left-aligned, 60 / 8 = 7 characters fit, so drawing starts at character 11 - 7 = 4.
        if (centred)
            cw = wrap16(bw / (n + 1));
        else
            first = cw == 0 ? n : std::clamp(n - bw / cw, 0, static_cast<int>(n));
    }
    int32_t ux = cw * 65536 / label_cell_units_wide;
    int32_t uy = cell_height * 65536 / label_cell_units_high;
    int32_t ox, oy;
    if (centred) {
        // The last cell's fifth unit is a gap and is not counted: three characters span 14 units.
        int32_t half_width = wrap32((int64_t{5} * n - 1) * ux) / 2;
        ox = wrap32(int64_t{(x0 + x1) * 32768} - half_width);
        oy = wrap32((y0 + y1) * 32768 - int64_t{4} * uy);
    } else {
        ox = x0 * 65536;
        oy = wrap32(y0 * int64_t{65536} - uy);
    }
    drv_set_pattern((flags & label_dotted) ? 0x5555 : 0xFFFF);
    bool bold = (flags & label_bold) != 0;
    for (int i = first; i < n; ++i) {
        draw_glyph(glyph_of(static_cast<unsigned char>(text[i])), ox, oy, ux, uy, bold);
        ox = wrap32(ox + int64_t{label_cell_units_wide} * ux);
    }
    return n;
}
