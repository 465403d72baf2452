// The fixed palettes the Targa reader loads and the mapping of a true-colour
// pixel into them: a 6 x 6 x 6 colour cube, sixteen colours (eight full and
// eight half-bright), sixteen greys or 240 greys, chosen by the "read in
// colour" option and the display's colour count. A display of fewer than
// sixteen colours gets as many greys as it has, and in colour the eight full
// colours, or greys when it has fewer than eight.
#pragma once

#include <cstdint>

enum : int16_t {
    targa_cube = 1,        // colour, 256 colours: entries 40 to 255
    targa_sixteen = 2,     // colour, 8 to 16 colours: entries 0 to 15
    targa_few_greys = 3,   // grey, fewer than 256 colours: entries 0 to 15 (or to the last)
    targa_many_greys = 4,  // grey, 256 colours: entries 16 to 255
};

int16_t choose_targa_palette_mode();

// Loads the mode's entries into the palette and sets the dither levels
// (and builds the threshold table for the modes that dither).
void load_targa_palette(int16_t mode);

// The palette index of a pixel painted at picture position (x, y).
int16_t targa_pixel_index(int16_t mode, int red, int green, int blue, int16_t x, int16_t y);
