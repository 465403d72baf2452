#include "tools/flood_fill.h"

#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/input.h"
#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "tools/brush_state.h"
#include "tools/fill_region.h"
#include "tools/fill_span.h"
#include "tools/fill_state.h"
#include "tools/random_numbers.h"
#include "tools/row_painting.h"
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
// Tests hold the fill to the plain one, span by span.
bool fill_span_by_span = false;

// fillable_colours as one flag a palette index, for the fill's own tests.
bool fillable_index[256];
int row_width = 0;

// The fill's own view of each row: bit x set while pixel x is fillable, so
// that runs are found a word at a time; a span drops its row's view.
constexpr int mask_words = plane_buffer_bytes / 64;
static_assert(plane_buffer_bytes % 64 == 0);
uint64_t fill_masks[fill_max_rows][mask_words];
bool mask_held[fill_max_rows];

const uint8_t* fill_row(int16_t y) {
    if (!row_held[y]) {
        read_picture_row(y);
        std::memcpy(fill_rows[y], row_pixels, static_cast<size_t>(row_width));
        row_held[y] = true;
    }
    return fill_rows[y];
}

// The one fillable colour, when there is only one; -1 otherwise.
int only_fillable = -1;

void build_mask(const uint8_t* row, uint64_t* mask) {
    int whole = row_width / 64;
    int k = 0;
#ifdef __SSE2__
    // One colour, the usual case: sixteen pixels a compare.
    if (only_fillable >= 0) {
        const __m128i colour = _mm_set1_epi8(static_cast<char>(only_fillable));
        for (; k < whole; ++k) {
            uint64_t bits = 0;
            for (int i = 0; i < 4; ++i) {
                __m128i v =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 64 * k + 16 * i));
                auto m = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, colour)));
                bits |= uint64_t{m} << (16 * i);
            }
            mask[k] = bits;
        }
    }
#endif
    for (; k < whole; ++k) {
        const uint8_t* p = row + 64 * k;
        uint64_t bits = 0;
        for (int i = 0; i < 64; ++i) bits |= uint64_t{fillable_index[p[i]]} << i;
        mask[k] = bits;
    }
    for (int rest = whole; rest < mask_words; ++rest) mask[rest] = 0;
    for (int x = 64 * whole; x < row_width; ++x)
        mask[x / 64] |= uint64_t{fillable_index[row[x]]} << (x % 64);
}

// Row y's mask; a row not held is read straight from the page's row
// buffer, as only its mask is needed from now on.
[[gnu::noinline]] void hold_mask(int y) {
    if (row_held[y]) {
        build_mask(fill_rows[y], fill_masks[y]);
    } else {
        read_picture_row(word(y));
        build_mask(row_pixels, fill_masks[y]);
    }
    mask_held[y] = true;
}

inline const uint64_t* fill_mask(int y) {
    if (!mask_held[y]) hold_mask(y);
    return fill_masks[y];
}

bool mask_bit(const uint64_t* mask, int x) {
    return (mask[x / 64] >> (x % 64)) & 1u;
}

// The first pixel from x on, up to `end` (excluded), whose bit is `set`;
// `end` if none.
int next_with(const uint64_t* mask, int x, int end, bool set) {
    while (x < end) {
        uint64_t w = set ? mask[x / 64] : ~mask[x / 64];
        w &= ~uint64_t{0} << (x % 64);
        if (w != 0) {
            int found = (x & ~63) + std::countr_zero(w);
            return found < end ? found : end;
        }
        x = (x & ~63) + 64;
    }
    return end;
}

// The leftmost pixel of the run of set bits that holds x.
int run_start(const uint64_t* mask, int x) {
    for (;;) {
        uint64_t w = ~mask[x / 64] & ~(~uint64_t{0} << (x % 64) << 1);
        if (w != 0) return (x & ~63) + 64 - std::countl_zero(w);
        if (x < 64) return 0;
        x = (x & ~63) - 1;
    }
}

void seed_masked_row(int x_left, int x_right, int y) {
    if (y < 0 || y >= picture_height) return;
    const uint64_t* mask = fill_mask(y);
    int end = x_right + 1;
    int x = next_with(mask, x_left, end, true);
    while (x < end) {
        push_fill_point(word(x), word(y));
        x = next_with(mask, next_with(mask, x, end, false), end, true);
    }
}

// Whether the region, found first and painted after, takes the pixels the
// spans would give it, whatever order they came in: in replace mode, one
// solid colour drawn as solid lines, or the pattern's or the gradient's
// colours where jitter draws none, each pixel's colour following from its
// place alone.
bool region_paints_alike(span_style style) {
    if (!row_paintable(0, word(row_width - 1), 0)) return false;
    switch (style) {
        case span_style::solid:
            return drv_solid_lines_sent() && clamp_colour(colour_1) >= 0;
        case span_style::pattern:
            return true;
        case span_style::gradient:
            return gradient_jitter == 0 && range_first >= 0 && range_last >= 0;
        case span_style::none:
            break;
    }
    return false;
}

// Rows of fewer runs than this are painted a line a run.
constexpr int runs_by_lines = 16;

void paint_solid_row(int16_t y, const uint64_t* found, int words, int16_t colour) {
    int runs = 0;
    for (int k = 0; k < words; ++k) {
        uint64_t carry = k > 0 ? found[k - 1] >> 63 : 0;
        runs += std::popcount(found[k] & ~(found[k] << 1 | carry));
    }
    if (runs >= runs_by_lines) {
        paint_row_mask(y, found, words, static_cast<uint8_t>(colour));
        return;
    }
    int end = 64 * words;
    for (int x = next_with(found, 0, end, true); x < end;) {
        int after = next_with(found, x, end, false);
        drv_line(word(x), y, word(after - 1), y);
        x = next_with(found, after, end, true);
    }
}

uint8_t region_colours[fill_max_columns];

// Each row of the region found, as its spans would have painted it.
void paint_region(span_style style) {
    const gradient_places places;
    int painted = 0;
    for (int row = 0; row < picture_height; ++row) {
        const uint64_t* found = region_row(row);
        if (found == nullptr) continue;
        int words = region_row_words();
        if (style == span_style::solid) {
            paint_solid_row(word(row), found, words, clamp_colour(colour_1));
            continue;
        }
        for (int k = 0; k < words; ++k) {
            for (uint64_t bits = found[k]; bits != 0; bits &= bits - 1) {
                int x = 64 * k + std::countr_zero(bits);
                int16_t colour = style == span_style::pattern ? pattern_colour(x, row)
                                                              : places.colour(x, row, 0);
                region_colours[x] = static_cast<uint8_t>(clamp_colour(colour));
                ++painted;
            }
        }
        paint_row_mask(word(row), found, words, 0, region_colours);
    }
    // Without jitter each gradient pixel's four draws give 0.
    if (style == span_style::gradient) skip_randoms(4 * painted);
}

// Row y's fillable pixels for the region search, from the row held or
// straight from the page.
void read_row_mask(int y, uint64_t* mask) {
    if (row_held[y]) {
        build_mask(fill_rows[y], mask);
    } else {
        read_picture_row(word(y));
        build_mask(row_pixels, mask);
    }
}

void start_holding_rows() {
    std::memset(row_held, 0, sizeof row_held);
    std::memset(mask_held, 0, sizeof mask_held);
    row_width = picture_width < plane_buffer_bytes ? picture_width : plane_buffer_bytes;
    rows_in_use = picture_height <= fill_max_rows;
}

// The fill span by span, each row's test through its mask; a span's row
// is read again after it, as what it painted.
void fill_by_masked_spans() {
    while (fill_stack_count > 0) {
        if (key_waiting()) break;
        int16_t px = 0, py = 0;
        pop_fill_point(px, py);
        if (px < 0 || px >= row_width || py < 0 || py >= picture_height) continue;
        const uint64_t* mask = fill_mask(py);
        if (!mask_bit(mask, px)) continue;
        int left = run_start(mask, px);
        int right = next_with(mask, px, row_width, false) - 1;
        fill_span(word(left), word(right), py);
        row_held[py] = false;
        mask_held[py] = false;
        seed_masked_row(left, right, py + 1);
        seed_masked_row(left, right, py - 1);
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

void fill_by_spans_only(bool plain) {
    fill_span_by_span = plain;
}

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
    if (worth_filling && style != span_style::none && rows_in_use && !fill_span_by_span) {
        int fillable_count = 0;
        for (int k = 0; k < 256; ++k) {
            fillable_index[k] = colour_is_fillable(word(k));
            if (fillable_index[k]) {
                ++fillable_count;
                only_fillable = k;
            }
        }
        if (fillable_count != 1) only_fillable = -1;
        if (region_paints_alike(style)) {
            find_fill_region(x, y, row_width, picture_height, read_row_mask);
            paint_region(style);
        } else {
            fill_by_masked_spans();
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
