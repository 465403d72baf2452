/*
 * Previews and draws the figures that two points define. action_draw_figure lets the user size and
 * then move the figure, keeping its corners in the shared rect, and hands them to draw_figure,
 * which sets up the driver and passes the work to the brush, circle, span or text code. Both
 * drawing functions choose by the same figure codes.
 */
#include "tools/figures.h"

#include <cmath>

#include "core/boxes.h"
#include "core/input.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/circles.h"
#include "tools/fill_span.h"
#include "tools/random_numbers.h"
#include "tools/rubber_band.h"
#include "tools/text_tool.h"
#include "tools/tool_state.h"

namespace {

constexpr int16_t key_escape = 27;
constexpr int16_t cycle_step = 2;

void filled_box(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    for (int16_t y = y0; y <= y1 && !key_waiting(); ++y) {
        fill_span(x0, x1, y);
        // Incrementing past INT16_MAX would wrap y to a negative row and the loop would not end.
        if (y == INT16_MAX) break;
    }
    // Takes the key that stopped the box, if one did.
    poll_input(mode_picture);
}

}  // namespace

int16_t figure_radius(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    double dx = x1 - x0, dy = y1 - y0;
    // Truncation makes the offset (3, 4) a radius of 5 and (1, 1) a radius of 1.
    return static_cast<int16_t>(static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)));
}

void draw_figure_outline(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t code) {
    switch (code) {
        case figure_line:
            drv_line(x0, y0, x1, y1);
            break;
        case figure_box:
        case figure_filled_box:
        case figure_stamp_box:
            // Sorted, the box touches no pixel twice and XOR undoes it exactly.
            sort_pair(x0, x1);
            sort_pair(y0, y1);
            draw_box(x0, y0, x1, y1);
            break;
        case figure_circle:
        case figure_filled_circle:
            draw_circle(x0, y0, figure_radius(x0, y0, x1, y1), circle_outline);
            break;
        case figure_text:
            draw_text_preview(x0, y0, x1, y1);
            break;
        default:
            break;
    }
}

void draw_figure(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t code) {
    int16_t kept_colour_1 = colour_1;
    // Each figure sprays its own pattern.
    seed_random(static_cast<uint16_t>(move_count));
    drv_set_mode(write_replace);
    // The swap must come before drv_set_colour so that the driver gets the chosen colour. Button 4
    // also makes fill_span paint solid, so filled figures then ignore the gradient and the
    // pattern.
    if (event_button == 4) colour_1 = colour_2;
    drv_set_colour(colour_1);
    drv_set_pattern(static_cast<uint16_t>(line_style));
    switch (code) {
        case figure_line:
            brush_line(x0, y0, x1, y1, brush_shape, cycle_step);
            break;
        case figure_box:
            sort_pair(x0, x1);
            sort_pair(y0, y1);
            // Each side starts at the corner where the last one ended; with sorted corners the way
            // round is the same whichever way the box was dragged.
            brush_line(x0, y0, x0, y1, brush_shape, cycle_step);
            brush_line(x0, y1, x1, y1, brush_shape, cycle_step);
            brush_line(x1, y1, x1, y0, brush_shape, cycle_step);
            brush_line(x1, y0, x0, y0, brush_shape, cycle_step);
            break;
        case figure_circle:
            // The first point is the centre, so circles are not sorted.
            brush_circle(x0, y0, figure_radius(x0, y0, x1, y1), brush_shape, cycle_step);
            break;
        case figure_filled_box:
            sort_pair(x0, x1);
            sort_pair(y0, y1);
            filled_box(x0, y0, x1, y1);
            break;
        case figure_filled_circle:
            draw_circle(x0, y0, figure_radius(x0, y0, x1, y1), circle_spans);
            break;
        case figure_text:
            draw_text_final(x0, y0, x1, y1);
            break;
        default:
            break;
    }
    colour_1 = kept_colour_1;
}

void action_draw_figure(int16_t tool) {
    figure = rect{0, 0, picture_width, picture_height};
    // Cleared first, or an ESC left from before would abandon this figure; the test comes only
    // after both sizing and moving.
    key_code = 0;
    rubber_band(figure.x0, figure.y0, figure.x1, figure.y1, tool);
    drag_figure(figure.x0, figure.y0, figure.x1, figure.y1, tool);
    if (key_code != key_escape) draw_figure(figure.x0, figure.y0, figure.x1, figure.y1, tool);
    key_code = 0;
    wait_release();
}
