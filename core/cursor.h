// The cursor, drawn into the picture by XOR in two passes with
// complementary dashes, so that drawing it again removes it.
#pragma once

#include <cstdint>

extern int16_t cursor_size;             // 19; 25 on displays wider than 1023
extern uint16_t cursor_pattern;         // 0x7777
extern int16_t xor_colour;              // 15; 79 with more than 16 colours
extern int16_t xor_colour_2;            // 2; 15 with more than 16 colours
extern int16_t cursor_contrast_toggle;  // 1
extern int16_t cursor_contrast_count;   // 0

// mode 1: the menu arrow; mode 0: the current tool's shape.
void draw_cursor(int16_t x, int16_t y, int16_t mode);
void choose_cursor_colour(int16_t x, int16_t y);
int16_t xor_contrast(int16_t index, int16_t mask);
