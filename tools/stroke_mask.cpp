#include "tools/stroke_mask.h"

#include <bit>
#include <cstdlib>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "tools/brush_state.h"
#include "tools/circles.h"

namespace {

constexpr int max_side = 2048;
constexpr int row_words = max_side / 64;
constexpr int max_radius = 127;
constexpr int shape_words = (2 * max_radius + 1 + 63) / 64;
constexpr int max_reach = 16384;  // ends and spray within this: no coordinate wraps

// The stroke so far: bit x of row y; rows low_row .. high_row may hold bits,
// row y only in its words first_word[y] .. last_word[y].
uint64_t stroke[max_side][row_words];
int16_t first_word[max_side];
int16_t last_word[max_side];
int low_row = max_side;
int high_row = -1;

// Each row dy (-r .. r) of a dab of radius r, bit dx + r for offset dx:
// index 0 the outline (moving), 1 the whole disc (at rest).
uint64_t shapes[2][2 * max_radius + 1][shape_words];
int16_t shape_radius = -1;
int building = 0;

void mark(int16_t x0, int16_t x1, int16_t y) {
    for (int x = x0; x <= x1; ++x) {
        int bit = x + shape_radius;
        shapes[building][y + shape_radius][bit / 64] |= uint64_t{1} << (bit % 64);
    }
}

void build_shapes(int16_t r) {
    for (auto& shape : shapes)
        for (auto& row : shape)
            for (uint64_t& w : row) w = 0;
    shape_radius = r;
    building = 0;
    trace_circle(r, circle_outline, mark);
    building = 1;
    trace_circle(r, circle_rows, mark);
}

void clear_row(int y) {
    for (int k = first_word[y]; k <= last_word[y]; ++k) stroke[y][k] = 0;
    first_word[y] = row_words;
    last_word[y] = -1;
}

void add_bits(uint64_t* row, int y, int at, uint64_t bits) {
    if (at < 0 || at >= row_words || bits == 0) return;
    row[at] |= bits;
    if (at < first_word[y]) first_word[y] = static_cast<int16_t>(at);
    if (at > last_word[y]) last_word[y] = static_cast<int16_t>(at);
}

}  // namespace

bool stroke_mask_usable(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    if (shape_radius < 0) {
        for (int y = 0; y < max_side; ++y) {
            first_word[y] = row_words;
            last_word[y] = -1;
        }
        build_shapes(0);
    }
    auto near = [](int v) { return v >= -max_reach && v < max_reach; };
    bool sprayed = (drawing_flags & flag_spray) != 0;
    bool stepping =
        (drawing_flags & flag_colour_step) && colour_1 >= range_first && colour_1 <= range_last;
    return brush_size >= 0 && brush_size <= max_radius && !driver_draws_circles &&
           drv_mode_sent() == write_replace && drv_solid_lines_sent() && !stepping &&
           picture_width <= max_side && picture_height <= max_side && near(x0) && near(y0) &&
           near(x1) && near(y1) && (!sprayed || std::abs(int{spray_radius}) < max_reach);
}

void stroke_mask_dab(int16_t x, int16_t y, bool moving) {
    int16_t r = brush_size;
    if (r != shape_radius) build_shapes(r);
    const auto& shape = shapes[moving ? 0 : 1];
    int left = x - r;
    int words = (2 * r + 1 + 63) / 64;
    for (int dy = -r; dy <= r; ++dy) {
        int row_y = y + dy;
        if (row_y < 0 || row_y >= picture_height) continue;
        if (row_y < low_row) low_row = row_y;
        if (row_y > high_row) high_row = row_y;
        uint64_t* row = stroke[row_y];
        for (int i = 0; i < words; ++i) {
            uint64_t bits = shape[dy + r][i];
            if (bits == 0) continue;
            int at = left + 64 * i;  // pixel of bit 0
            // Pixels left of the picture are dropped, as plots there are.
            if (at < 0) {
                if (at <= -64) continue;
                bits >>= -at;
                at = 0;
            }
            if (at >= picture_width) continue;
            int word = at / 64, shift = at % 64;
            add_bits(row, row_y, word, bits << shift);
            if (shift != 0) add_bits(row, row_y, word + 1, bits >> (64 - shift));
        }
    }
}

void stroke_mask_paint() {
    for (int y = low_row; y <= high_row; ++y) {
        if (last_word[y] < 0) continue;
        const uint64_t* row = stroke[y];
        int k = first_word[y], end_word = last_word[y];
        uint64_t w = row[k];
        for (;;) {
            while (w == 0 && ++k <= end_word) w = row[k];
            if (w == 0) break;
            int start = 64 * k + std::countr_zero(w);
            if (start >= picture_width) break;  // bits past the picture's edge
            uint64_t gaps = ~w & (~uint64_t{0} << (start % 64));
            while (gaps == 0 && ++k <= end_word) gaps = ~row[k];
            int end = gaps == 0 ? 64 * (end_word + 1) : 64 * k + std::countr_zero(gaps);
            int right = end - 1 < picture_width - 1 ? end - 1 : picture_width - 1;
            drv_fill_rect(static_cast<int16_t>(start), static_cast<int16_t>(y),
                          static_cast<int16_t>(right), static_cast<int16_t>(y));
            if (gaps == 0) break;
            w = row[k] & (~uint64_t{0} << (end % 64));
        }
        clear_row(y);
    }
    low_row = max_side;
    high_row = -1;
}
