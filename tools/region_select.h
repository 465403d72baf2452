// Choosing the part of the picture a file command works on.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

// Modes of select_region.
enum : int16_t {
    region_whole_picture = 0,
    region_visible_view = 1,
    region_dragged_box = 2,
};

// Fills `region` with sorted corners: the whole picture, the visible view,
// or a box dragged on the picture.
void select_region(rect& region, int16_t mode);
