// State of the tool dispatcher: the current and previous tool, the figure
// being stretched, the regions chosen for file commands, and the text tool's
// settings.
#pragma once

#include <cstdint>

struct rect {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

extern int16_t current_tool;   // 2010 at start
extern int16_t previous_tool;  // 2010 at start
extern rect figure;
extern rect file_region;
extern rect clip_rect;

inline constexpr int text_buffer_bytes = 90;
extern char text_buffer[text_buffer_bytes];
extern int16_t text_flags;   // bit 1 underline, bit 4 slant
extern int16_t char_width;   // 16
extern int16_t char_height;  // 16
