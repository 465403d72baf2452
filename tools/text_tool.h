// The text tool: typing a text under an XOR preview, placing it along a
// baseline, and sizing the character cell.
#pragma once

#include <cstdint>

// Keyboard entry into `text` (at most 89 characters) with the baseline
// (x0, y0)-(x1, y1); 0 when accepted (Enter, or the text is full), -1 when
// ESC abandons it. x1 ends where the text does.
int16_t enter_text(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1, char* text, int16_t flags);

// The text of text_buffer along the baseline: plain lines for the preview,
// the current brush for the final drawing.
void draw_text_preview(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void draw_text_final(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Tool 2025: type, place, draw.
void action_write_text();
// Tool 2050: the character cell, at most half the screen each way.
void action_size_text();
