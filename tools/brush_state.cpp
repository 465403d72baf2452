/*
 * Defines the settings that the painting tools share as plain globals, with their values at
 * program start.
 */
#include "tools/brush_state.h"

int16_t colour_1 = 15;
int16_t colour_2 = 0;
int16_t line_style = -1;
int16_t brush_shape = 1000;
int16_t brush_size = 1;
int16_t spray_radius = 20;
int16_t spray_density = 4;
int16_t drawing_flags = 0;
int16_t stamp_orientation = 0;
char stamp_file[stamp_file_bytes];
int16_t stamp_width = 0;
int16_t stamp_height = 0;
int16_t stamp_scaled = 0;
int16_t stamp_scaled_width = 0;
int16_t stamp_scaled_height = 0;
// Dabs since a stamp last painted; dab_stamp sets it back to 0.
int16_t stamp_spacing_count = 0;
int16_t stamp_in_memory = 0;
uint8_t stamp_pixels[stamp_memory_side * stamp_memory_side];
