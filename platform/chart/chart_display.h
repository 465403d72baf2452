// The display side of the stand-in chart driver: the page, the palette as
// uploaded, the viewport and the drawing state, and the operations the
// program calls through the driver's display table.
#pragma once

#include <array>
#include <cstdint>

#include "platform/chart/chart_page.h"
#include "platform/far_memory.h"
#include "platform/machine_options.h"

struct rgb8 {
    uint8_t red = 0, green = 0, blue = 0;
};

struct chart_display_state {
    int screen_width = 640;
    int screen_height = 480;
    int max_zoom = 8;
    int scroll_x = 16;
    int scroll_y = 16;
    int level = 2;
    bool circles = false;
    chart_page page;
    std::array<rgb8, 256> palette{};
    int16_t view_x = 0;
    int16_t view_y = 0;
    int16_t zoom = 1;
    int16_t mode = mode_replace;
    int16_t colour = 15;
    int16_t fill_colour = 0;
    int16_t colour_mode = 0;
    uint16_t pattern = 0xFFFF;
    int16_t* block = nullptr;  // the program's driver_block, from operation 0
    uint64_t changes = 0;      // counts operations that changed what is shown
};

// Page rows that operations may have changed since a presenter last took
// them (none when first > last), or everything shown (the view, the zoom,
// the palette or the whole page changed).
struct changed_rows {
    int first = 0, last = -1;
    bool everything = false;
};
// The rows changed since the last call, and none from now.
changed_rows chart_display_take_changed_rows();

void chart_display_configure(const machine_options& options);
const chart_display_state& chart_display();
chart_display_state& chart_display_for_tests();

// The entry of display device 0: AX = operation number.
void chart_display_entry(far_call_registers& registers);

// Drawing primitives, also used directly by tests and benchmarks.
void chart_draw_line(int x0, int y0, int x1, int y1);
void chart_draw_circle(int cx, int cy, int radius);
void chart_fill_rect(int x0, int y0, int x1, int y1);
