/*
 * Draws the status strip into a plain pixel vector, row after row. render_status_strip lays out
 * the swatches and texts, draw_status_text turns each character into pen strokes, and every pixel
 * drawn goes through plot, which does the clipping. The vector must hold width times
 * status_strip_height pixels, with the same width passed to each call.
 */
#include "platform/status_strip.h"

#include <algorithm>
#include <cstdlib>

#include "tools/label_font.h"

namespace {

void plot(std::vector<uint32_t>& strip, int width, int x, int y, uint32_t colour) {
    if (x < 0 || x >= width || y < 0 || y >= status_strip_height) return;
    strip[static_cast<size_t>(y) * width + x] = colour;
}

// A pen stroke between two grid points, every pixel of it, ends included.
void stroke(std::vector<uint32_t>& strip, int width, int x0, int y0, int x1, int y1) {
    // dy is kept negative, so one error term steers both axes. From 0,0 to 2,1 it starts at 1 and
    // the pixels are 0,0, then 1,1, then 2,1.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(strip, width, x0, y0, status_strip_ink);
        if (x0 == x1 && y0 == y1) return;
        // Both tests use this one value, taken before either changes the error, so a step can be
        // diagonal.
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void swatch(std::vector<uint32_t>& strip, int width, int left, int top, const status_colour& c) {
    const uint32_t fill = 0xFF000000u | static_cast<uint32_t>(c.red & 0xFF) << 16 |
                          static_cast<uint32_t>(c.green & 0xFF) << 8 |
                          static_cast<uint32_t>(c.blue & 0xFF);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < status_swatch_width; ++x) {
            bool edge = y == 0 || y == 7 || x == 0 || x == status_swatch_width - 1;
            plot(strip, width, left + x, top + y, edge ? status_strip_ink : fill);
        }
}

}  // namespace

void draw_status_text(std::vector<uint32_t>& strip, int width, int left, int top,
                      const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        int cell = left + static_cast<int>(i) * status_char_pitch;
        // Later characters lie further right, so the first that does not fit whole ends the text.
        if (cell + label_cell_units_wide > width) return;
        auto k = static_cast<unsigned char>(text[i]);
        // Keeps index[k + 1] below within the glyph count; other codes draw glyph 0.
        if (k >= label_glyph_count - 1) k = 0;
        // Grid y 7 is the top row, y 0 the row under the baseline.
        int px = 0, py = 1;
        for (int s = label_font.index[k]; s < label_font.index[k + 1]; ++s) {
            uint8_t b = label_font.strokes[s];
            // The low three bits are y, the next three x: 26 is x 3, y 2, which lands on row top +
            // 5. The pen moves there even when it draws nothing.
            int x = (b >> 3) & 7, y = b & 7;
            if (b & label_pen_down)
                stroke(strip, width, cell + px, top + 7 - py, cell + x, top + 7 - y);
            px = x;
            py = y;
        }
    }
}

std::vector<uint32_t> render_status_strip(const status_items& s, int width) {
    // A negative width gives an empty strip.
    std::vector<uint32_t> strip(static_cast<size_t>(std::max(width, 0)) * status_strip_height,
                                status_strip_paper);
    if (!s.ready) return strip;
    int x = status_margin;
    for (int n = 1; n <= 2; ++n) {
        swatch(strip, width, x, status_line_top[0], n == 1 ? s.colour_1 : s.colour_2);
        x += status_swatch_width + status_swatch_gap;
        std::string text = status_colour_text(n, n == 1 ? s.colour_1 : s.colour_2);
        draw_status_text(strip, width, x, status_line_top[0], text);
        // The second swatch follows the first text's length: 19 characters from x 20 put it at 20
        // + 22 * 6 = 152.
        x += static_cast<int>(text.size() + status_colour_gap) * status_char_pitch;
    }
    draw_status_text(strip, width, status_margin, status_line_top[1], status_detail_text(s));
    return strip;
}
