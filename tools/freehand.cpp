/*
 * Paints with the brush at the pointer, one dot or one connecting stroke for each poll of the
 * input. action_paint_freehand sets the driver's mode, colour and pattern, then loops: next_colour
 * may step colour_1, the tool's branch paints, and poll_input brings the new position. colour_1
 * serves as the working colour meanwhile and is put back after the loop.
 */
#include "tools/freehand.h"

#include "core/input.h"
#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/brush_engine.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/random_numbers.h"
#include "tools/spray.h"

namespace {

constexpr int16_t tool_dots = 2010;
constexpr int16_t tool_strokes = 2011;
constexpr int16_t cycle_step = 2;

void next_colour() {
    if (!(drawing_flags & flag_colour_step)) return;
    // A colour_1 outside the range stays as it is. With a range of 16 to 31, a sprayed dot's
    // random 35 gives 35 % 16 + 16 = 19; unsprayed, 31 wraps to 16.
    if (colour_1 < range_first || colour_1 > range_last) return;
    if (drawing_flags & flag_spray) {
        int size = range_last - range_first + 1;
        colour_1 = word(next_random() % size + range_first);
    } else {
        colour_1 = colour_1 >= range_last ? range_first : word(colour_1 + 1);
    }
    drv_set_colour(colour_1);
}

}  // namespace

void action_paint_freehand(int16_t tool) {
    drv_set_mode(write_replace);
    int16_t kept_colour_1 = colour_1;
    if (pointer_buttons == 4) colour_1 = colour_2;
    drv_set_colour(colour_1);
    drv_set_pattern(static_cast<uint16_t>(line_style));
    int16_t last_x = pointer_x, last_y = pointer_y;
    int16_t x = pointer_x, y = pointer_y;
    do {
        next_colour();
        if (tool == tool_dots) {
            if (drawing_flags & flag_spray) {
                if ((next_random() >> 10) > spray_density) break;
                x = word(x + spray_offset(spray_radius));
                y = word(y + spray_offset(spray_radius));
            }
            if (brush_shape == brush_pixel) {
                drv_plot(x, y);
            } else {
                // Every dot of a stamp paints.
                stamp_spacing_count = 999;
                dab_brush(x, y, 0, 0, brush_shape);
            }
        } else if (tool == tool_strokes) {
            brush_line(last_x, last_y, pointer_x, pointer_y, brush_shape, cycle_step);
        }
        // Kept before the poll, so that the next stroke starts where this one ended.
        last_x = pointer_x;
        last_y = pointer_y;
        poll_input(mode_picture);
        x = pointer_x;
        y = pointer_y;
    } while (pointer_buttons != 0);
    colour_1 = kept_colour_1;
}
