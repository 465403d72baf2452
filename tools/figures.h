// The figures of the figure tools: their XOR previews, their final drawing
// with the brush, and the tools that size, place and draw them.
#pragma once

#include <cstdint>

// The radius of a circle figure: the anchor-to-end distance, truncated.
int16_t figure_radius(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// The preview, in whatever write mode and colour is set.
void draw_figure_outline(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t code);
// The final drawing in replace mode, in colour_2 for button 4.
void draw_figure(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t code);

// Tools 2012 to 2016: stretch, move, draw; ESC abandons.
void action_draw_figure(int16_t tool);
