/*
 * Turns a dragged figure into the gradient's definition, then hands current_tool back to
 * previous_tool, so each action serves one drag. The linear action replaces the whole definition;
 * the radial one sets the centre and radius alone and leaves x1 and y1 as they were.
 */
#include "tools/gradients.h"

#include "core/input.h"
#include "driver/display_driver.h"
#include "tools/figures.h"
#include "tools/fill_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

void action_set_linear_gradient() {
    rect r{0, 0, picture_width, picture_height};
    rubber_band(r.x0, r.y0, r.x1, r.y1, figure_line);
    // A click alone gives a horizontal gradient one screen wide.
    if (r.x1 == r.x0 && r.y1 == r.y0) r.x1 = static_cast<int16_t>(r.x0 + screen_width);
    gradient = gradient_def{r.x0, r.y0, r.x1, r.y1, -1};
    wait_release();
    current_tool = previous_tool;
}

void action_set_radial_gradient() {
    rect r{0, 0, picture_width, picture_height};
    rubber_band(r.x0, r.y0, r.x1, r.y1, figure_circle);
    int16_t radius = figure_radius(r.x0, r.y0, r.x1, r.y1);
    if (radius < 1) radius = screen_height;
    gradient.x0 = r.x0;
    gradient.y0 = r.y0;
    gradient.radius = radius;
    wait_release();
    current_tool = previous_tool;
}
