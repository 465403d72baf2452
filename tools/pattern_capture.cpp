/*
 * Copies the dragged box of the picture into the fill pattern, a row at a time through row_pixels,
 * then returns to the previous tool. The corners are sorted first, so a box over pattern_side
 * keeps its low-coordinate part.
 */
#include "tools/pattern_capture.h"

#include <cstring>

#include "core/input.h"
#include "driver/picture_row.h"
#include "tools/fill_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

void action_capture_pattern() {
    rect r{0, 0, pattern_side - 1, pattern_side - 1};
    rubber_band(r.x0, r.y0, r.x1, r.y1, figure_box);
    int x0 = r.x0 < r.x1 ? r.x0 : r.x1, x1 = r.x0 < r.x1 ? r.x1 : r.x0;
    int y0 = r.y0 < r.y1 ? r.y0 : r.y1, y1 = r.y0 < r.y1 ? r.y1 : r.y0;
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w > pattern_side) w = pattern_side;
    if (h > pattern_side) h = pattern_side;
    // Columns past the row buffer cannot be read back.
    if (x0 + w > plane_buffer_bytes) w = plane_buffer_bytes - x0;
    if (w < 1) w = 1;
    pattern_width = static_cast<int16_t>(w);
    pattern_height = static_cast<int16_t>(h);
    for (int i = 0; i < h; ++i) {
        read_picture_row(static_cast<int16_t>(y0 + i));
        // Rows are packed pattern_width apart, not pattern_side: at width 10, row 2 starts at byte
        // 20.
        std::memcpy(pattern_pixels + i * w, row_pixels + x0, static_cast<size_t>(w));
    }
    wait_release();
    current_tool = previous_tool;
}
