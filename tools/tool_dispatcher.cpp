/*
 * Turns a tool number into a call of the function that does the tool's work, and returns when that
 * call does. Filling, colour picking and the two PostScript placeholders are done here, while the
 * other numbers lead to functions of the included tool headers. The freehand and figure functions
 * serve several numbers and so are handed the number itself.
 */
#include "tools/tool_dispatcher.h"

#include <cstdio>

#include "core/boxes.h"
#include "core/input.h"
#include "tools/brush_state.h"
#include "tools/figures.h"
#include "tools/flood_fill.h"
#include "tools/freehand.h"
#include "tools/gradients.h"
#include "tools/pattern_capture.h"
#include "tools/region_tools.h"
#include "tools/stamp_scaling.h"
#include "tools/text_tool.h"
#include "tools/tool_state.h"

namespace {

void action_fill_area() {
    flood_fill(pointer_x, pointer_y);
    show_done_box();
}

void action_pick_colour() {
    forget_held_row();
    int16_t index = read_pixel(pointer_x, pointer_y);
    // Only button 4 by itself sets colour_2. Any other state, such as 6 with buttons 2 and 4 both
    // down, sets colour_1.
    if (pointer_buttons == 4) {
        colour_2 = index;
    } else {
        colour_1 = index;
    }
    // Picking is a single step, so the tool used before becomes current again, as it does after
    // sizing text.
    current_tool = previous_tool;
    wait_release();
}

// Left over from the PostScript tools; they only say so. Without a standard
// output the text is lost, which changes nothing else.
void action_write_post() {
    std::puts("action_write_post, shouldn't do this");
    // Flushed at once, because a redirected standard output is usually buffered and would show the
    // line late.
    std::fflush(stdout);
}

void action_write_cpost() {
    std::puts("action_write_cpost, shouldn't do this");
    std::fflush(stdout);
}

}  // namespace

void run_tool(int16_t tool) {
    switch (tool) {
        case 2000:
            action_fill_area();
            break;
        case 2010:
        case 2011:
            action_paint_freehand(tool);
            break;
        case 2012:
        case 2013:
        case 2014:
        case 2015:
        case 2016:
            action_draw_figure(tool);
            break;
        case 2020:
            action_pick_colour();
            break;
        case 2025:
            action_write_text();
            break;
        case 2040:
            action_cut_region();
            break;
        case 2041:
            action_copy_region();
            break;
        case 2043:
            action_write_post();
            break;
        case 2044:
            action_write_cpost();
            break;
        case 2045:
            action_capture_pattern();
            break;
        case 2046:
            action_set_linear_gradient();
            break;
        case 2047:
            action_set_radial_gradient();
            break;
        case 2050:
            action_size_text();
            break;
        case 2051:
            action_scale_stamp_keep_aspect();
            break;
        case 2052:
            action_scale_stamp();
            break;
        // A number without a case, such as 2042, paints nothing.
        default:
            wait_release();
            break;
    }
}
