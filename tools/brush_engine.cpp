/*
 * Paints single dabs of the current brush and steps the drawing colour between them. dab_brush
 * picks the drawing calls by shape, handing squares and stamps to helpers, while dab_whole_brush
 * wraps it for previews by changing the shared stamp settings and putting them back. Strokes call
 * colour_step before a dab, so that the dab shows the new colour. The stamp's spacing count lives
 * in a global and so carries over from one dab to the next.
 */
#include "tools/brush_engine.h"

#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "files/picture_loader.h"
#include "tools/brush_state.h"
#include "tools/circles.h"

namespace {

void dab_square(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t s) {
    int16_t left = word(x - s), right = word(x + s), bottom = word(y - s), top = word(y + s);
    bool resting = dx == 0 && dy == 0;
    // Stepping colours need the whole square each time, or it would streak.
    if (resting || (drawing_flags & flag_colour_step)) {
        // A half extent of 0 is a single pixel; s = 2 gives corners 2 pixels off the centre on
        // each side.
        if (s == 0) {
            drv_plot(x, y);
        } else {
            drv_fill_rect(left, bottom, right, top);
        }
        return;
    }
    // Moving, only the leading edges are new.
    if (dx < 0) drv_line(left, bottom, left, top);
    // A diagonal move draws two edges; the rest of the square is left to earlier dabs, so a stroke
    // has to begin with one at rest.
    if (dx > 0) drv_line(right, bottom, right, top);
    if (dy < 0) drv_line(left, bottom, right, bottom);
    if (dy > 0) drv_line(left, top, right, top);
}

void dab_stamp(int16_t x, int16_t y, int16_t shape) {
    stamp_spacing_count = word(stamp_spacing_count + 1);
    // With a spacing of 10, nine calls return here and the tenth paints.
    if (stamp_spacing_count < stamp_spacing()) return;
    stamp_spacing_count = 0;

    int16_t w = stamp_scaled ? stamp_scaled_width : stamp_width;
    int16_t h = stamp_scaled ? stamp_scaled_height : stamp_height;
    // Quarter turns swap the extents used for centring: a 30 x 20 stamp then starts 10 left of x
    // and 15 below y.
    if (stamp_orientation & (2 | 8)) {
        int16_t t = w;
        w = h;
        h = t;
    }
    if (w == 0 && h == 0) return;
    rect place;
    place.x0 = word(x - w / 2);
    place.y0 = word(y - h / 2);
    place.x1 = word(place.x0 + stamp_width);
    place.y1 = word(place.y0 + stamp_height);

    // The opaque stamp skips no index: 9999 matches none.
    int16_t kept_colour_2 = colour_2;
    if (shape == brush_stamp_opaque) colour_2 = 9999;
    load_picture_file(place, stamp_file, load_as_brush);
    // The other tools share colour_2, so the change must not outlast the load.
    colour_2 = kept_colour_2;
}

}  // namespace

int16_t stamp_spacing() {
    // A size below 1 counts as 1, which avoids dividing by zero. A 30 x 20 stamp at size 5 gives
    // 10; a result of 0 or 1 paints at every dab.
    int16_t size = brush_size < 1 ? int16_t{1} : brush_size;
    return word((stamp_width + stamp_height) / size);
}

void dab_whole_brush(int16_t x, int16_t y, int16_t shape, int16_t room) {
    int16_t count = stamp_spacing_count;
    int16_t scaled = stamp_scaled, scaled_width = stamp_scaled_width,
            scaled_height = stamp_scaled_height;
    int32_t w = stamp_scaled ? stamp_scaled_width : stamp_width;
    int32_t h = stamp_scaled ? stamp_scaled_height : stamp_height;
    int32_t longest = w > h ? w : h;
    bool stamp = shape == brush_stamp_opaque || shape == brush_stamp_transparent;
    if (stamp && room > 0 && longest > room) {
        stamp_scaled = 1;
        // The longer side becomes room and the other keeps the proportion: 100 x 40 in a room of
        // 50 gives 50 x 20. A side that truncates to 0 is kept at 1.
        stamp_scaled_width = word(w * room / longest > 0 ? w * room / longest : 1);
        stamp_scaled_height = word(h * room / longest > 0 ? h * room / longest : 1);
    }
    // dab_stamp adds one before comparing, so this start value makes the very next dab paint.
    stamp_spacing_count = word(stamp_spacing() - 1);
    dab_brush(x, y, 0, 0, shape);
    stamp_spacing_count = count;
    stamp_scaled = scaled;
    stamp_scaled_width = scaled_width;
    stamp_scaled_height = scaled_height;
}

void colour_step(int16_t& count, int16_t step) {
    if (!(drawing_flags & flag_colour_step)) return;
    // A colour outside the range stays as it is, and the count does too.
    if (colour_1 < range_first || colour_1 > range_last) return;
    count = word(count + 1);
    if (count < step) return;
    count = 0;
    colour_1 = colour_1 >= range_last ? range_first : word(colour_1 + 1);
    drv_set_colour(colour_1);
}

void dab_brush(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t shape) {
    int16_t s = brush_size;
    int16_t left = word(x - s), right = word(x + s), bottom = word(y - s), top = word(y + s);
    switch (shape) {
        case brush_pixel:
            drv_plot(x, y);
            break;
        case brush_none:
            break;
        case brush_star:
            drv_line(left, y, right, y);
            drv_line(x, bottom, x, top);
            drv_line(left, bottom, right, top);
            drv_line(left, top, right, bottom);
            break;
        case brush_horizontal_bar:
            drv_line(left, y, right, y);
            break;
        case brush_vertical_bar:
            drv_line(x, bottom, x, top);
            break;
        case brush_cross:
            drv_line(left, y, right, y);
            drv_line(x, bottom, x, top);
            break;
        case brush_rising_diagonal:
            drv_line(left, bottom, right, top);
            break;
        case brush_falling_diagonal:
            drv_line(left, top, right, bottom);
            break;
        case brush_square:
            dab_square(x, y, dx, dy, s);
            break;
        case brush_disc:
            // Moving discs draw just their outline; the dabs at rest at a line's ends are filled.
            draw_circle(x, y, s, dx == 0 && dy == 0 ? circle_rows : circle_outline);
            break;
        case brush_stamp_opaque:
        case brush_stamp_transparent:
            dab_stamp(x, y, shape);
            break;
        default:
            break;
    }
}
