// Operation numbers of the chart driver's display and pointer devices, as
// passed in AX: the one list both the driver and its callers go by.
#pragma once

#include <cstdint>

enum chart_display_operation : uint16_t {
    op_open = 0,
    op_query = 1,
    op_clear = 2,
    op_set_window = 3,
    op_enable = 4,
    op_fill_rect = 5,
    op_set_zoom = 6,
    op_set_view_y = 7,
    op_set_view_x = 8,
    op_set_mode = 9,
    op_set_colour = 10,
    op_set_pattern = 11,
    op_plot = 12,
    op_line = 13,
    op_circle = 17,
    op_set_fill_colour = 18,
    op_colour_mode = 19,
    op_read_row = 20,
    op_write_row = 21,
    op_set_palette = 22,
    op_clear_bracket = 23,
    op_wait = 24,
};

enum chart_pointer_operation : uint16_t {
    ptr_op_open = 0,
    ptr_op_extents = 1,
    ptr_op_read = 2,
};
