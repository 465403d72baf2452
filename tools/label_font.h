// The label font built into the program: 128 stroke glyphs on a 5 by 7
// grid, and draw_label, which fits a text into a box with it for menu items
// and the title screen. Lines go through the driver in the caller's colour
// and write mode.
#pragma once

#include <cstdint>

// A stroke byte: bit 7 pen down, bits 3-5 x (0-7), bits 0-2 y (0-7), bit 6
// unused. Glyph y grows upward; y = 1 is the baseline, y = 0 the line below.
// The glyph of character k (k < 127) is strokes[index[k]] up to
// strokes[index[k + 1]]; the pen starts each glyph at (0, 1).
inline constexpr int label_glyph_count = 128;
inline constexpr int label_stroke_bytes = 615;
struct label_font_data {
    uint16_t index[label_glyph_count];
    uint8_t strokes[label_stroke_bytes];
};
extern const label_font_data label_font;

inline constexpr uint8_t label_pen_down = 0x80;
inline constexpr int label_cell_units_wide = 5;
inline constexpr int label_cell_units_high = 7;

// draw_label flags.
enum : int16_t {
    label_centred = 0x02,
    label_dotted = 0x08,
    label_bold = 0x10,
};

// Draws `text` in the box (x0, y0)-(x1, y1) with cells of cell_width by
// cell_height pixels. Centred, a text too wide is squeezed into the box;
// left-aligned from (x0, y0) with the baseline on y0, it shows its end.
// Sets the line pattern (dotted or solid); returns the text's length.
int16_t draw_label(const char* text, int16_t x0, int16_t y0, int16_t x1, int16_t y1,
                   int16_t cell_width, int16_t cell_height, int16_t flags);
