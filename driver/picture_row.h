// Row buffers shared by every part that reads the picture back, and
// read_picture_row, which turns one driver row into one palette index per
// byte whatever the display layout.
#pragma once

#include <cstdint>

inline constexpr int plane_buffer_count = 8;
inline constexpr int plane_buffer_bytes = 2048;

// Staging area of the row operations; buffer k holds a row of plane k.
extern uint8_t plane_buffers[plane_buffer_count][plane_buffer_bytes];
// One picture row, one palette index per byte (plane buffer 1), and three
// further byte rows (plane buffers 2 to 4).
extern uint8_t* row_pixels;
extern uint8_t* byte_rows[3];
extern int16_t last_row_read;

// Points the four byte-per-pixel rows at plane buffers 1 to 4.
void point_row_buffers();
void read_picture_row(int16_t row);
