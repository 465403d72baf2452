/*
 * Sets a region from the picture's size, a drag or the view, then sorts its corners, since a drag
 * may run in any direction.
 */
#include "tools/region_select.h"

#include "core/input.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/rubber_band.h"

void select_region(rect& region, int16_t mode) {
    region = rect{0, 0, picture_width, picture_height};
    if (mode == region_whole_picture) {
        // Corners are inclusive: a picture 640 wide ends at 639.
        region = rect{0, 0, word(picture_width - 1), word(picture_height - 1)};
    } else if (mode == region_dragged_box) {
        wait_event(mode_picture);
        rubber_band(region.x0, region.y0, region.x1, region.y1, figure_box);
    } else {
        region =
            rect{view_x, view_y, word(view_x + screen_width - 1), word(view_y + screen_height - 1)};
    }
    sort_pair(region.x0, region.x1);
    sort_pair(region.y0, region.y1);
}
