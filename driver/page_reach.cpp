#include "driver/page_reach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "driver/display_driver.h"

namespace {

bool whole_page = true;  // nothing is known before the first look
int16_t first_row = INT16_MAX, last_row = -1;
column_run runs[page_reach_rows];

// The last lines marked: drawn again, as previews and the cursor are to be
// taken away, they reach no further. Forgotten with the reach.
struct line_ends {
    int x0, y0, x1, y1;
    bool operator==(const line_ends&) const = default;
};
constexpr int lines_kept = 8;
line_ends lines_marked[lines_kept];
int lines_known = 0, next_line = 0;

bool marked_before(const line_ends& line) {
    for (int k = 0; k < lines_known; ++k)
        if (lines_marked[k] == line) return true;
    lines_marked[next_line] = line;
    next_line = (next_line + 1) % lines_kept;
    lines_known = std::min(lines_known + 1, lines_kept);
    return false;
}

// Widens the run of a row already inside the picture; x0 <= x1, both inside.
void widen(int row, int x0, int x1) {
    column_run& r = runs[row];
    if (x0 < r.first) r.first = static_cast<int16_t>(x0);
    if (x1 > r.last) r.last = static_cast<int16_t>(x1);
}

// Rows y0 .. y1 clipped to the picture, and the rows reached widened to
// them; false when none is left.
bool clip_rows(int& y0, int& y1) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, picture_height - 1);
    if (y0 > y1) return false;
    if (y0 < first_row) first_row = static_cast<int16_t>(y0);
    if (y1 > last_row) last_row = static_cast<int16_t>(y1);
    return true;
}

}  // namespace

bool drv_whole_page_reached() {
    return whole_page;
}

int16_t drv_first_row_reached() {
    return first_row;
}

int16_t drv_last_row_reached() {
    return last_row;
}

column_run drv_columns_reached(int row) {
    return row >= 0 && row < page_reach_rows ? runs[row] : column_run{};
}

void drv_forget_page_reach() {
    if (first_row <= last_row) std::fill(runs + first_row, runs + last_row + 1, column_run{});
    first_row = INT16_MAX;
    last_row = -1;
    whole_page = false;
    lines_known = next_line = 0;
}

void reach_whole_page() {
    whole_page = true;
}

void reach_run(int row, int x0, int x1) {
    reach_rectangle(x0, row, x1, row);
}

void reach_rectangle(int x0, int y0, int x1, int y1) {
    if (whole_page) return;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, picture_width - 1);
    if (x0 > x1 || !clip_rows(y0, y1)) return;
    for (int y = y0; y <= y1; ++y) widen(y, x0, x1);
}

void reach_line(int x0, int y0, int x1, int y1) {
    if (whole_page || marked_before({x0, y0, x1, y1})) return;
    if (y0 == y1) {
        reach_rectangle(x0, y0, x1, y1);
        return;
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), picture_width - 1);
    int top = y1, bottom = y0;
    if (left > right || !clip_rows(bottom, top)) return;
    // The ideal line crosses row t at x0 + (x1 - x0)(t - y0)/(y1 - y0), kept
    // in 32.32 fixed point. Every pixel a line of single steps sets on row
    // y lies within half a pixel of the ideal line, so between its
    // crossings of rows y - 1 and y + 1 taken to whole columns outwards.
    const int64_t step = (static_cast<int64_t>(x1 - x0) << 32) / (y1 - y0);
    int64_t at = (static_cast<int64_t>(x0) << 32) + step * (bottom - 1 - y0);
    for (int y = bottom; y <= top; ++y, at += step) {
        int64_t a = at, b = at + 2 * step;
        if (a > b) std::swap(a, b);
        int from = std::max(static_cast<int>(a >> 32), left);
        int to = std::min(static_cast<int>(b >> 32) + 1, right);
        if (from <= to) widen(y, from, to);
    }
}

void reach_circle(int x, int y, int radius) {
    if (whole_page) return;
    if (radius < 0) {
        reach_whole_page();
        return;
    }
    // Every point of the outline lies on the rows within radius of the
    // centre and within radius + 1 of it: on row y + dy, within the square
    // root of (radius + 1)² - dy².
    const int64_t outer = static_cast<int64_t>(radius + 1) * (radius + 1);
    int bottom = y - radius, top = y + radius;
    if (!clip_rows(bottom, top)) return;
    for (int row = bottom; row <= top; ++row) {
        int64_t dy = row - y;
        int half = static_cast<int>(std::sqrt(static_cast<double>(outer - dy * dy)));
        int from = std::max(x - half, 0), to = std::min(x + half, picture_width - 1);
        if (from <= to) widen(row, from, to);
    }
}
