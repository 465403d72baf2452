// The pointer side of the stand-in chart driver. Presenters move it in
// screen pixels; the program reads it in device units. The device range is
// chosen so that 95 % of it (the part the program maps onto the picture) is
// exactly one unit per picture pixel. Each reading is the device position
// that the program maps onto the picture pixel shown under the mouse, from
// the view and zoom it last sent and the mapping origin it keeps for zooms
// above 1, so the cursor sits under the mouse at every zoom and page size.
#pragma once

#include <cstdint>

#include "platform/far_memory.h"

struct pointer_extents {
    int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

void chart_pointer_configure(int screen_width, int screen_height, int page_width, int page_height);
pointer_extents chart_pointer_extents();

// Milliseconds between two scroll steps of the view the readings follow.
constexpr uint32_t scroll_interval_ms = 40;

// Screen pixel (x, y) with the origin at the top left, as the window shows it;
// positions outside the screen are held at its edge. The reading follows the
// view, a scrolled view once each scroll interval of the presenter's clock:
// a mouse resting near the window's edge keeps the view scrolling at a
// steady pace.
void chart_pointer_move_to_screen(int x, int y);
void chart_pointer_set_buttons(int code);

// The entry of pointer device 0: AX = operation number.
void chart_pointer_entry(far_call_registers& registers);
