#include "tools/rubber_band.h"

#include <cmath>
#include <cstdlib>

#include "core/cursor.h"
#include "core/input.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/brush_state.h"
#include "tools/figures.h"

namespace {

constexpr int16_t key_escape = 27;

// One poll of a figure being stretched or moved: only Esc means something
// here, so another key is taken, and an Esc typed after it is seen.
void poll_figure_input() {
    poll_input(mode_picture);
    if (key_pending && key_code != key_escape) key_pending = 0;
}

// Follows each preview drawn, so that the status shows the figure as the
// user sees it.
void preview(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t code) {
    preview_code = code;
    preview_corners = rect{x0, y0, x1, y1};
    draw_figure_outline(x0, y0, x1, y1, code);
}

void start_preview() {
    drv_set_colour(xor_colour);
    drv_set_mode(write_xor);
    drv_set_pattern(0xFFFF);
}

// The end scaled along the diagonal so that the box keeps the stamp's shape.
void keep_stamp_aspect(int16_t x0, int16_t y0, int16_t& ex, int16_t& ey) {
    if (stamp_width == 0) stamp_width = 1;
    if (stamp_height == 0) stamp_height = 1;
    double fx = static_cast<double>(ex - x0) / stamp_width;
    double fy = static_cast<double>(ey - y0) / stamp_height;
    double s = (fx + fy) / 2.0;
    ex = word(x0 + static_cast<int>(std::trunc(s * stamp_width + 0.5)));
    ey = word(y0 + static_cast<int>(std::trunc(s * stamp_height + 0.5)));
}

}  // namespace

int16_t preview_code = 0;
rect preview_corners;

void rubber_band(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1, int16_t code) {
    int dx_max = std::abs(x1 - x0), dy_max = std::abs(y1 - y0);
    x0 = pointer_x;
    y0 = pointer_y;
    start_preview();
    int16_t ex = pointer_x, ey = pointer_y;
    do {
        preview(x0, y0, ex, ey, code);
        do {
            poll_figure_input();
        } while (pointer_x == ex && pointer_y == ey && pointer_buttons != 0 &&
                 key_code != key_escape);
        draw_figure_outline(x0, y0, ex, ey, code);
        int x = pointer_x, y = pointer_y;
        if (x - x0 > dx_max) x = x0 + dx_max;
        if (y - y0 > dy_max) y = y0 + dy_max;
        if (x0 - x > dx_max) x = x0 - dx_max;
        if (y0 - y > dy_max) y = y0 - dy_max;
        ex = word(x);
        ey = word(y);
        if (code == figure_stamp_box) keep_stamp_aspect(x0, y0, ex, ey);
        // The pointer stays on the end, at the limit where it was held back.
        pointer_x = ex;
        pointer_y = ey;
    } while (pointer_buttons != 0 && key_code != key_escape);
    x1 = ex;
    y1 = ey;
    preview_code = 0;
}

void drag_figure(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1, int16_t code) {
    int16_t dx = word(x1 - x0), dy = word(y1 - y0);
    start_preview();
    int16_t ex = pointer_x, ey = pointer_y;
    do {
        preview(word(ex - dx), word(ey - dy), ex, ey, code);
        do {
            poll_figure_input();
        } while (pointer_x == ex && pointer_y == ey && pointer_buttons == 0 &&
                 key_code != key_escape);
        draw_figure_outline(word(ex - dx), word(ey - dy), ex, ey, code);
        ex = pointer_x;
        ey = pointer_y;
    } while (pointer_buttons == 0 && key_code != key_escape);
    x0 = word(ex - dx);
    y0 = word(ey - dy);
    x1 = ex;
    y1 = ey;
    preview_code = 0;
}
