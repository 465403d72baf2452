#include "tools/flood_fill.h"

#include <cstring>

#include "core/input.h"
#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "tools/brush_state.h"
#include "tools/fill_span.h"
#include "tools/fill_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

namespace {

// The row row_pixels holds for us; other readers of the page may reuse the
// buffer, so we keep our own account.
int16_t held_row = -1;

// While a fill runs, every row it has read back, one byte a pixel, kept as
// the page is: each row is read once, and again only after a span the fill
// cannot account for pixel by pixel.
static_assert(fill_max_columns == plane_buffer_bytes);
uint8_t fill_rows[fill_max_rows][plane_buffer_bytes];
bool row_held[fill_max_rows];
bool rows_in_use = false;
// fillable_colours as one flag a palette index, for the fill's own tests.
bool fillable_index[256];
int row_width = 0;

const uint8_t* fill_row(int16_t y) {
    if (!row_held[y]) {
        read_picture_row(y);
        std::memcpy(fill_rows[y], row_pixels, static_cast<size_t>(row_width));
        row_held[y] = true;
    }
    return fill_rows[y];
}

void start_holding_rows() {
    std::memset(row_held, 0, sizeof row_held);
    row_width = picture_width < plane_buffer_bytes ? picture_width : plane_buffer_bytes;
    rows_in_use = picture_height <= fill_max_rows;
}

bool fillable_at(int x, int16_t y) {
    return x >= 0 && x < row_width && y >= 0 && y < picture_height &&
           fillable_index[fill_row(y)[x]];
}

void seed_held_row(int16_t x_left, int16_t x_right, int16_t y) {
    if (y < 0 || y >= picture_height) return;
    const uint8_t* row = fill_row(y);
    int x = x_left;
    while (x <= x_right) {
        if (fillable_index[row[x]]) {
            push_fill_point(word(x), y);
            while (x <= x_right && fillable_index[row[x]]) ++x;
        } else {
            ++x;
        }
    }
}

// What row y holds after fill_span painted left .. right: a solid span is
// one line in replace mode, whose pixels read back as its colour.
void account_for_span(int16_t left, int16_t right, int16_t y, span_style style) {
    int16_t colour = clamp_colour(colour_1);
    if (style == span_style::solid && drv_mode_sent() == write_replace && drv_solid_lines_sent() &&
        colour >= 0) {
        std::memset(fill_rows[y] + left, colour, static_cast<size_t>(right - left + 1));
    } else {
        row_held[y] = false;
    }
}

// On a display of fewer colours a colour beyond its last is painted as the
// last, and reads back so: that is the colour that must stop being
// fillable, or the fill would find the same pixels for ever.
void remove_painted_colour(int index) {
    remove_fillable_colour(clamp_colour(word(index)));
}

void sort_corners(rect& r) {
    if (r.x0 > r.x1) {
        int16_t t = r.x0;
        r.x0 = r.x1;
        r.x1 = t;
    }
    if (r.y0 > r.y1) {
        int16_t t = r.y0;
        r.y0 = r.y1;
        r.y1 = t;
    }
}

}  // namespace

void forget_held_row() {
    held_row = -1;
}

int16_t read_pixel(int16_t x, int16_t y) {
    // Beyond the row buffer's width no pixel can be read back.
    if (x < 0 || y < 0 || x >= picture_width || y >= picture_height || x >= plane_buffer_bytes) {
        return -1;
    }
    if (rows_in_use) return fill_row(y)[x];
    if (held_row != y || last_row_read != y) {
        read_picture_row(y);
        held_row = y;
    }
    return row_pixels[x];
}

void add_fillable_colour(int16_t index) {
    if (index < 0 || index > 255) return;
    fillable_colours[index / 16] =
        static_cast<uint16_t>(fillable_colours[index / 16] | 1u << (index % 16));
}

void remove_fillable_colour(int16_t index) {
    if (index < 0 || index > 255) return;
    fillable_colours[index / 16] =
        static_cast<uint16_t>(fillable_colours[index / 16] & ~(1u << (index % 16)));
}

bool colour_is_fillable(int16_t index) {
    return index >= 0 && index <= 255 && (fillable_colours[index / 16] >> (index % 16) & 1u);
}

int16_t is_fillable(int16_t x, int16_t y) {
    return colour_is_fillable(read_pixel(x, y)) ? 1 : 0;
}

void push_fill_point(int16_t x, int16_t y) {
    if (fill_stack_count >= fill_stack_size) return;
    fill_stack[fill_stack_count] = static_cast<uint16_t>(x) | uint32_t{static_cast<uint16_t>(y)}
                                                                  << 16;
    ++fill_stack_count;
}

void pop_fill_point(int16_t& x, int16_t& y) {
    --fill_stack_count;
    uint32_t point = fill_stack[fill_stack_count];
    x = static_cast<int16_t>(point & 0xFFFF);
    y = static_cast<int16_t>(point >> 16);
}

void seed_row(int16_t x_left, int16_t x_right, int16_t y) {
    int x = x_left;
    while (x <= x_right) {
        if (is_fillable(word(x), y)) {
            push_fill_point(word(x), y);
            while (x <= x_right && is_fillable(word(x), y)) ++x;
        } else {
            ++x;
        }
    }
}

void flood_fill(int16_t x, int16_t y) {
    forget_held_row();
    for (uint16_t& w : fillable_colours) w = 0;
    int16_t seed_colour = read_pixel(x, y);
    add_fillable_colour(seed_colour);

    // A box dragged from the seed adds the colours under it.
    rect box{0, 0, screen_width, screen_height};
    rubber_band(box.x0, box.y0, box.x1, box.y1, figure_box);
    sort_corners(box);
    start_holding_rows();
    for (int row = box.y0; row <= box.y1; ++row) {
        for (int col = box.x0; col <= box.x1; ++col)
            add_fillable_colour(read_pixel(word(col), word(row)));
    }

    span_style style = current_span_style();
    bool button_4 = event_button == 4;
    if (!button_4 && (drawing_flags & flag_fill_pattern)) {
        int count = pattern_width * pattern_height;
        for (int i = 0; i < count && i < pattern_side * pattern_side; ++i) {
            remove_painted_colour(pattern_pixels[i]);
        }
    }
    if (!button_4 && (drawing_flags & flag_fill_gradient)) {
        for (int k = range_first; k <= range_last; ++k) remove_painted_colour(k);
        // A reversed range clamps to its two ends, which the loop skipped.
        remove_painted_colour(range_first);
        remove_painted_colour(range_last);
    }

    int16_t kept_colour_1 = colour_1;
    if (button_4) colour_1 = colour_2;
    drv_set_mode(write_replace);
    drv_set_colour(colour_1);
    // Every span must make its pixels unfillable, or the fill would find
    // them again and again: a solid span's colour is never fillable, and
    // spans that paint nothing are not tried at all.
    if (style == span_style::solid) remove_painted_colour(colour_1);

    fill_stack_count = 0;
    push_fill_point(x, y);
    bool worth_filling = colour_1 != seed_colour || (drawing_flags & flag_fill_pattern) ||
                         (drawing_flags & flag_fill_gradient);
    if (worth_filling && style != span_style::none && rows_in_use) {
        for (int k = 0; k < 256; ++k) fillable_index[k] = colour_is_fillable(word(k));
        while (fill_stack_count > 0) {
            if (key_waiting()) break;
            int16_t px = 0, py = 0;
            pop_fill_point(px, py);
            if (!fillable_at(px, py)) continue;
            const uint8_t* row = fill_row(py);
            int left = px, right = px;
            while (left > 0 && fillable_index[row[left - 1]]) --left;
            while (right + 1 < row_width && fillable_index[row[right + 1]]) ++right;
            fill_span(word(left), word(right), py);
            account_for_span(word(left), word(right), py, style);
            seed_held_row(word(left), word(right), word(py + 1));
            seed_held_row(word(left), word(right), word(py - 1));
        }
    } else if (worth_filling && style != span_style::none) {
        rows_in_use = false;
        while (fill_stack_count > 0) {
            if (key_waiting()) break;
            int16_t px = 0, py = 0;
            pop_fill_point(px, py);
            if (!is_fillable(px, py)) continue;
            int left = px, right = px;
            while (is_fillable(word(left - 1), py)) --left;
            while (is_fillable(word(right + 1), py)) ++right;
            fill_span(word(left), word(right), py);
            forget_held_row();
            seed_row(word(left), word(right), word(py + 1));
            seed_row(word(left), word(right), word(py - 1));
        }
    }
    rows_in_use = false;
    forget_held_row();
    wait_release();
    colour_1 = kept_colour_1;
}
