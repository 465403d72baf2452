// Where on the page the driver operations sent since the last
// drv_forget_page_reach may have written: for each row, the one run of
// pixel columns that holds every pixel they may have changed there. Undo
// compares and copies only these. The wrappers mark each operation before
// sending it, generously; an operation whose reach is not known marks the
// whole page.
#pragma once

#include <cstdint>

// Rows a page can have: the display description's words are 16-bit.
inline constexpr int page_reach_rows = 32768;

struct column_run {
    int16_t first = INT16_MAX, last = -1;  // first > last: nothing written
    bool empty() const { return first > last; }
};

bool drv_whole_page_reached();
// The rows with a run (first > last when none); only meaningful while the
// whole page is not reached.
int16_t drv_first_row_reached();
int16_t drv_last_row_reached();
column_run drv_columns_reached(int row);
// The page as it is now counts as seen.
void drv_forget_page_reach();

// For the wrappers. Coordinates are clipped to the picture here.
void reach_whole_page();
void reach_run(int row, int x0, int x1);
void reach_rectangle(int x0, int y0, int x1, int y1);
void reach_line(int x0, int y0, int x1, int y1);
void reach_circle(int x, int y, int radius);
