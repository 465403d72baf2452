// Brush and colour settings that the menus set and every painting tool
// reads: drawing colours, brush shape and size, spray, option words and the
// stamp.
#pragma once

#include <cstdint>

extern int16_t colour_1;       // 15
extern int16_t colour_2;       // 0
extern int16_t line_style;     // -1: solid
extern int16_t brush_shape;    // 1000 .. 1011
extern int16_t brush_size;     // half extent, at least 1
extern int16_t spray_radius;   // 20
extern int16_t spray_density;  // 4

// drawing_flags bits.
enum : uint16_t {
    flag_colour_step = 0x0001,
    flag_spray = 0x0002,
    flag_snap = 0x0004,
    flag_targa_load = 0x0008,
    flag_fill_solid = 0x0010,
    flag_fill_gradient = 0x0020,
    flag_fill_pattern = 0x0040,
    flag_text_slant = 0x0080,
    flag_text_underline = 0x0100,
    flag_targa_fit = 0x0200,
    flag_text_baseline = 0x0400,
    flag_colour_cycle = 0x0800,
    flag_mirror_vertical = 0x1000,
    flag_mirror_horizontal = 0x2000,
};
extern int16_t drawing_flags;
extern int16_t stamp_orientation;  // 2, 4, 8: quarter, half, other quarter turn

inline constexpr int stamp_file_bytes = 80;
extern char stamp_file[stamp_file_bytes];
extern int16_t stamp_width;
extern int16_t stamp_height;
extern int16_t stamp_scaled;
extern int16_t stamp_scaled_width;
extern int16_t stamp_scaled_height;
extern int16_t stamp_spacing_count;
extern int16_t stamp_in_memory;
inline constexpr int stamp_memory_side = 64;
extern uint8_t stamp_pixels[stamp_memory_side * stamp_memory_side];
