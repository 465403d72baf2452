/*
 * Has the user drag a box and keeps its width and height as the size the stamp is scaled to, then
 * puts the previous tool back.
 */
#include "tools/stamp_scaling.h"

#include "core/input.h"
#include "driver/display_driver.h"
#include "tools/brush_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

namespace {

void scale_stamp(int16_t code) {
    // The limit for the drag, as large as the picture; the call overwrites it with the dragged
    // corners.
    figure = rect{0, 0, picture_width, picture_height};
    rubber_band(figure.x0, figure.y0, figure.x1, figure.y1, code);
    int16_t x0 = figure.x0 < figure.x1 ? figure.x0 : figure.x1;
    int16_t x1 = figure.x0 < figure.x1 ? figure.x1 : figure.x0;
    int16_t y0 = figure.y0 < figure.y1 ? figure.y0 : figure.y1;
    int16_t y1 = figure.y0 < figure.y1 ? figure.y1 : figure.y0;
    figure = rect{x0, y0, x1, y1};
    stamp_scaled = 1;
    // Corners at 10 and 40 give 30; a drag that never moves gives 0.
    stamp_scaled_width = static_cast<int16_t>(x1 - x0);
    stamp_scaled_height = static_cast<int16_t>(y1 - y0);
    wait_release();
    current_tool = previous_tool;
}

}  // namespace

void action_scale_stamp_keep_aspect() {
    scale_stamp(figure_stamp_box);
}
void action_scale_stamp() {
    scale_stamp(figure_box);
}
