/*
 * Defines the shared tool state with its starting values; rectangles start all zero.
 */
#include "tools/tool_state.h"

int16_t current_tool = 2010;
int16_t previous_tool = 2010;
rect figure;
rect file_region;
rect clip_rect;
char text_buffer[text_buffer_bytes];
int16_t text_flags = 0;
int16_t char_width = 16;
int16_t char_height = 16;
