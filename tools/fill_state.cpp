/*
 * Holds the state the fills share: spans take their colours from the gradient and the pattern,
 * while flood_fill empties the point stack and the set of fillable colours at each call.
 */
#include "tools/fill_state.h"

gradient_def gradient;
int16_t gradient_jitter = 0;
int16_t pattern_width = 8;
int16_t pattern_height = 8;
// 8 by 8: blocks of 4 by 4 in colours 8 and 15, colour 8 at the origin.
uint8_t pattern_pixels[pattern_side * pattern_side] = {
    8,  8,  8,  8,  15, 15, 15, 15,  //
    8,  8,  8,  8,  15, 15, 15, 15,  //
    8,  8,  8,  8,  15, 15, 15, 15,  //
    8,  8,  8,  8,  15, 15, 15, 15,  //
    15, 15, 15, 15, 8,  8,  8,  8,   //
    15, 15, 15, 15, 8,  8,  8,  8,   //
    15, 15, 15, 15, 8,  8,  8,  8,   //
    15, 15, 15, 15, 8,  8,  8,  8,   //
};
uint32_t fill_stack[fill_stack_size];
int32_t fill_stack_count = 0;
uint16_t fillable_colours[16];
