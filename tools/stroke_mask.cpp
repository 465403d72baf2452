#include "tools/stroke_mask.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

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

// For radii up to this, a row of a dab's shape is one word, and the rows
// a run down a column lays over a stroke row are looked up whole.
constexpr int window_radius = 31;
// window[s][lo][hi]: rows lo .. hi of shape s together.
uint64_t window[2][2 * window_radius + 1][2 * window_radius + 1];

// Each row of each shape as its runs of pixels, offsets from the centre;
// a shape with rows of more runs than this is added dab by dab.
constexpr int max_row_runs = 8;
struct row_runs {
    int count = 0;
    int16_t first[max_row_runs], last[max_row_runs];
};
row_runs runs[2][2 * max_radius + 1];
bool runs_known[2];

// The whole disc's row dy as the run disc_left[r - dy] .. disc_right[r - dy]
// (top row first, as a row of the stroke meets the discs of the line's rows
// from below upward), and whether a line's outlines between whole discs at its ends cover
// exactly the whole discs at every point: so when each row and column of
// the disc is one run, its outline holds the ends of every row and column,
// the outline lies in the disc and each row overlaps the next. (A pixel of
// the disc about a point but not of its outline stays in the disc about the
// next point, one step on, or is on the outline there; at the end it is in
// the end's disc. Rows of the discs about a run of points, and runs on
// neighbouring rows that share a point, overlap: a row of the stroke is one
// run.)
int16_t disc_left[2 * max_radius + 1], disc_right[2 * max_radius + 1];
bool discs_cover_line = false;

// The line's points on each row y, at y + max_reach: the leftmost and
// rightmost, for rows path_low .. path_high.
int16_t path_left[2 * max_reach], path_right[2 * max_reach];
int path_low = 1, path_high = 0;

bool bit_at(const uint64_t* row, int bit) {
    return (row[bit / 64] >> (bit % 64)) & 1;
}

bool discs_cover(int r) {
    const auto& outline = shapes[0];
    const auto& disc = shapes[1];
    for (int row = 0; row <= 2 * r; ++row) {
        if (runs[1][row].count != 1 || !runs_known[1]) return false;
        const int left = runs[1][row].first[0] + r, right = runs[1][row].last[0] + r;
        for (int bit = 0; bit <= 2 * r; ++bit)
            if (bit_at(outline[row], bit) && !bit_at(disc[row], bit)) return false;
        if (!bit_at(outline[row], left) || !bit_at(outline[row], right)) return false;
        disc_left[2 * r - row] = runs[1][row].first[0];
        disc_right[2 * r - row] = runs[1][row].last[0];
        if (row > 0 && std::max(runs[1][row].first[0], runs[1][row - 1].first[0]) >
                           std::min(runs[1][row].last[0], runs[1][row - 1].last[0]))
            return false;
    }
    for (int column = 0; column <= 2 * r; ++column) {
        int first = -1, last = -1, count = 0;
        for (int row = 0; row <= 2 * r; ++row) {
            if (!bit_at(disc[row], column)) continue;
            if (first < 0) first = row;
            last = row;
            ++count;
        }
        if (count == 0 || count != last - first + 1) return false;
        if (!bit_at(outline[first], column) || !bit_at(outline[last], column)) return false;
    }
    return true;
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
    for (int s = 0; s < 2; ++s) {
        runs_known[s] = true;
        for (int row = 0; row <= 2 * r; ++row) {
            row_runs& out = runs[s][row];
            out.count = 0;
            for (int bit = 0; bit <= 2 * r; ++bit) {
                if (!bit_at(shapes[s][row], bit)) continue;
                int end = bit;
                while (end < 2 * r && bit_at(shapes[s][row], end + 1)) ++end;
                if (out.count == max_row_runs) {
                    runs_known[s] = false;
                    break;
                }
                out.first[out.count] = static_cast<int16_t>(bit - r);
                out.last[out.count] = static_cast<int16_t>(end - r);
                ++out.count;
                bit = end;
            }
        }
        if (r > window_radius) continue;
        for (int lo = 0; lo <= 2 * r; ++lo) {
            uint64_t rows = 0;
            for (int hi = lo; hi <= 2 * r; ++hi) window[s][lo][hi] = rows |= shapes[s][hi][0];
        }
    }
    discs_cover_line = discs_cover(r);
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

// Bits from .. to of row y, both inside the row.
void add_range(int y, int from, int to) {
    const int w0 = from / 64, w1 = to / 64;
    uint64_t* row = stroke[y];
    for (int k = w0; k <= w1; ++k) {
        uint64_t bits = ~uint64_t{0};
        if (k == w0) bits &= ~uint64_t{0} << (from % 64);
        if (k == w1) bits &= ~uint64_t{0} >> (63 - to % 64);
        row[k] |= bits;
    }
    if (w0 < first_word[y]) first_word[y] = static_cast<int16_t>(w0);
    if (w1 > last_word[y]) last_word[y] = static_cast<int16_t>(w1);
}

// Rows y - r .. y + r within the picture, and the rows that may hold bits
// widened to them; false when none is left.
bool rows_within(int y0, int y1, int& from_y, int& to_y) {
    from_y = std::max(y0, 0);
    to_y = std::min(y1, picture_height - 1);
    if (from_y > to_y) return false;
    low_row = std::min(low_row, from_y);
    high_row = std::max(high_row, to_y);
    return true;
}

// One dab of shape s at (x, y).
void add_dab(int x, int y, int s) {
    const int r = shape_radius;
    const auto& shape = shapes[s];
    int from_y = 0, to_y = 0;
    if (!rows_within(y - r, y + r, from_y, to_y)) return;
    const int words = (2 * r + 1 + 63) / 64;
    for (int i = 0; i < words; ++i) {
        int at = x - r + 64 * i;  // pixel of bit 0
        // Pixels left of the picture are dropped, as plots there are.
        int cut = 0;
        if (at < 0) {
            if (at <= -64) continue;
            cut = -at;
            at = 0;
        }
        if (at >= picture_width) break;
        // The same words of every row: where they fall is worked out once.
        const int word = at / 64, shift = at % 64;
        for (int row_y = from_y; row_y <= to_y; ++row_y) {
            uint64_t bits = shape[row_y - y + r][i] >> cut;
            add_bits(stroke[row_y], row_y, word, bits << shift);
            if (shift != 0) add_bits(stroke[row_y], row_y, word + 1, bits >> (64 - shift));
        }
    }
}

// Dabs of one shape whose centres are x0 .. x1 on row y, or y0 .. y1 on
// column x: the union of their pixels, added run by run.
struct dab_run {
    int count = 0;  // 0: none
    int shape = 0;
    bool along_row = false;  // with count > 1; else down a column
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    // Takes in a dab of the same shape one pixel on along the run.
    bool extend(int x, int y) {
        if (count == 1) {
            if (x == x0 && y == y0) return true;  // the same pixels again
            if (y == y0 && std::abs(x - x0) == 1)
                along_row = true;
            else if (x == x0 && std::abs(y - y0) == 1)
                along_row = false;
            else
                return false;
        }
        if (along_row) {
            if (y != y0 || x < x0 - 1 || x > x1 + 1) return false;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        } else {
            if (x != x0 || y < y0 - 1 || y > y1 + 1) return false;
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        ++count;
        return true;
    }
};

dab_run pending;

// A run along a row: each run of each shape row stretched over the centres.
void add_row_run(const dab_run& run) {
    const int r = shape_radius;
    const int right = std::min<int>(picture_width, max_side) - 1;
    int from_y = 0, to_y = 0;
    if (!rows_within(run.y0 - r, run.y0 + r, from_y, to_y)) return;
    for (int y = from_y; y <= to_y; ++y) {
        const row_runs& row = runs[run.shape][y - run.y0 + r];
        for (int k = 0; k < row.count; ++k) {
            int from = std::max(run.x0 + row.first[k], 0),
                to = std::min(run.x1 + row.last[k], right);
            if (from <= to) add_range(y, from, to);
        }
    }
}

// A run down a column, of a shape of one word a row: on each stroke row,
// the shape's rows its centres lay over it, together.
void add_column_run(const dab_run& run) {
    const int r = shape_radius;
    int from_y = 0, to_y = 0;
    if (!rows_within(run.y0 - r, run.y1 + r, from_y, to_y)) return;
    int at = run.x0 - r, cut = 0;
    if (at < 0) {
        if (at <= -64) return;
        cut = -at;
        at = 0;
    }
    if (at >= picture_width) return;
    const int word = at / 64, shift = at % 64;
    for (int y = from_y; y <= to_y; ++y) {
        const int lo = std::max(-r, y - run.y1), hi = std::min(r, y - run.y0);
        uint64_t bits = window[run.shape][lo + r][hi + r] >> cut;
        add_bits(stroke[y], y, word, bits << shift);
        if (shift != 0) add_bits(stroke[y], y, word + 1, bits >> (64 - shift));
    }
}

void add_pending() {
    const dab_run run = pending;
    pending.count = 0;
    if (run.count == 0) return;
    if (run.count > 1 && run.along_row && runs_known[run.shape]) {
        add_row_run(run);
    } else if (run.count > 1 && !run.along_row && shape_radius <= window_radius) {
        add_column_run(run);
    } else if (run.along_row) {
        for (int x = run.x0; x <= run.x1; ++x) add_dab(x, run.y0, run.shape);
    } else {
        for (int y = run.y0; y <= run.y1; ++y) add_dab(run.x0, y, run.shape);
    }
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
    if (brush_size != shape_radius) {
        add_pending();
        build_shapes(brush_size);
    }
    const int shape = moving ? 0 : 1;
    if (pending.count > 0 && pending.shape == shape && pending.extend(x, y)) return;
    add_pending();
    pending = dab_run{1, shape, false, x, x, y, y};
}

bool stroke_mask_path_usable() {
    if (brush_size != shape_radius) {
        add_pending();
        build_shapes(brush_size);
    }
    return discs_cover_line;
}

void stroke_mask_path_point(int16_t x, int16_t y) {
    const int at = y + max_reach;
    if (path_low > path_high) {
        path_low = path_high = at;
    } else if (at < path_low) {
        path_low = at;
    } else if (at > path_high) {
        path_high = at;
    } else {
        // A row already reached: the line is on it still.
        path_left[at] = std::min(path_left[at], x);
        path_right[at] = std::max(path_right[at], x);
        return;
    }
    path_left[at] = path_right[at] = x;
}

void stroke_mask_paint_path() {
    const int r = shape_radius;
    const int low = path_low - max_reach, high = path_high - max_reach;
    const int right_edge = picture_width - 1;
    // Rows that come out the same are painted as one rectangle.
    int run_left = 0, run_right = -1, run_first = 0, run_last = -1;
    auto paint_run = [&] {
        if (run_first <= run_last)
            drv_fill_rect(static_cast<int16_t>(run_left), static_cast<int16_t>(run_first),
                          static_cast<int16_t>(run_right), static_cast<int16_t>(run_last));
    };
    for (int y = std::max(low - r, 0); y <= std::min(high + r, picture_height - 1); ++y) {
        // The line's rows y - r .. y + r, and the disc's rows r .. -r over them.
        const int from = std::max(y - r, low), to = std::min(y + r, high);
        const int16_t* lefts = path_left + from + max_reach;
        const int16_t* rights = path_right + from + max_reach;
        const int16_t* disc_lefts = disc_left + (from - (y - r));
        const int16_t* disc_rights = disc_right + (from - (y - r));
        int16_t low_x = std::numeric_limits<int16_t>::max();
        int16_t high_x = std::numeric_limits<int16_t>::min();
        for (int k = 0; k <= to - from; ++k) {
            low_x = std::min(low_x, static_cast<int16_t>(lefts[k] + disc_lefts[k]));
            high_x = std::max(high_x, static_cast<int16_t>(rights[k] + disc_rights[k]));
        }
        const int left = std::max<int>(low_x, 0), right = std::min<int>(high_x, right_edge);
        if (left > right) continue;
        if (left == run_left && right == run_right && y == run_last + 1) {
            run_last = y;
            continue;
        }
        paint_run();
        run_left = left;
        run_right = right;
        run_first = run_last = y;
    }
    paint_run();
    path_low = 1;
    path_high = 0;
}

void stroke_mask_paint() {
    add_pending();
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
