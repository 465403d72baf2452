/*
 * Carries a stamp pixel from the stamp's own grid into the picture. Painting maps the pixel, adds
 * the stamp's origin and cuts the result to the picture: an unscaled pixel is one plot, a scaled
 * one the cell between its own mapped point and its diagonal neighbour's. Size, mirrors and turns
 * are read from shared state at each call.
 */
#include "tools/stamp_mapping.h"

#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/brush_state.h"

namespace {

int16_t clamp_to(int v, int low, int high) {
    return word(v < low ? low : v > high ? high : v);
}

}  // namespace

stamp_point map_stamp_point(int16_t u, int16_t v) {
    int16_t w = stamp_width, h = stamp_height;
    if (stamp_scaled) {
        // An unsized stamp cannot be scaled; its points stay where they are.
        if (stamp_width != 0) u = word(int32_t{u} * stamp_scaled_width / stamp_width);
        if (stamp_height != 0) v = word(int32_t{v} * stamp_scaled_height / stamp_height);
        // The mirrors and turns below reflect within the scaled box, so they need its size.
        w = stamp_scaled_width;
        h = stamp_scaled_height;
    }
    if (drawing_flags & flag_mirror_horizontal) u = word(w - u - 1);
    if (drawing_flags & flag_mirror_vertical) v = word(h - v - 1);
    if (stamp_orientation & 4) {
        u = word(w - u - 1);
        v = word(h - v - 1);
    }
    // With w = 10, (3, 2) goes to (2, 6).
    if (stamp_orientation & 2) {
        int16_t t = u;
        u = v;
        v = word(w - t - 1);
    }
    if (stamp_orientation & 8) {
        int16_t t = u;
        u = word(h - v - 1);
        v = t;
    }
    return {u, v};
}

void plot_stamp_pixel(int16_t ox, int16_t oy, int16_t u, int16_t v) {
    if (!stamp_scaled) {
        stamp_point p = map_stamp_point(u, v);
        int x = ox + p.u, y = oy + p.v;
        if (x >= 0 && y >= 0 && x < picture_width && y < picture_height) {
            drv_plot(word(x), word(y));
        }
        return;
    }
    stamp_point a = map_stamp_point(u, v);
    // Unmirrored, 10 pixels scaled to 25 take pixel 3 to 7 and pixel 4 to 10: the cell is columns
    // 7 to 9, and the next begins at 10.
    stamp_point b = map_stamp_point(word(u + 1), word(v + 1));
    // A shrunk stamp drops the cells that map to nothing.
    if (a.u == b.u || a.v == b.v) return;
    // Mirrors and turns can put the neighbour's point first.
    int x0 = a.u < b.u ? a.u : b.u, x1 = a.u < b.u ? b.u : a.u;
    int y0 = a.v < b.v ? a.v : b.v, y1 = a.v < b.v ? b.v : a.v;
    // The cell is half-open: [x0, x1) by [y0, y1), moved to the origin.
    x0 += ox;
    x1 += ox - 1;
    y0 += oy;
    y1 += oy - 1;
    // Tested before clamping, which would pull a cell wholly outside onto the picture's edge.
    if (x1 < 0 || y1 < 0 || x0 >= picture_width || y0 >= picture_height) return;
    int16_t left = clamp_to(x0, 0, picture_width - 1), right = clamp_to(x1, 0, picture_width - 1);
    int16_t bottom = clamp_to(y0, 0, picture_height - 1);
    int16_t top = clamp_to(y1, 0, picture_height - 1);
    if (left == right && bottom == top) {
        drv_plot(left, bottom);
    } else {
        drv_fill_rect(left, bottom, right, top);
    }
}
