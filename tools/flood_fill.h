// The flood fill of tool 2000 and the pixel read-back it and the colour
// picker use. The picture lives only in the driver's page: every test reads
// the page back a row at a time, and a row is read again only when another
// is needed or the held one has been painted.
#pragma once

#include <cstdint>

// The whole interaction: the colours to replace (the seed's, and those of a
// box dragged while the button is held), then the fill from (x, y).
void flood_fill(int16_t x, int16_t y);

// The palette index at (x, y), -1 outside the picture.
int16_t read_pixel(int16_t x, int16_t y);
// 1 if the pixel's index is a fillable colour; 0 otherwise and outside.
int16_t is_fillable(int16_t x, int16_t y);
// One seed, its leftmost pixel, for each fillable run of x_left .. x_right.
void seed_row(int16_t x_left, int16_t x_right, int16_t y);

// The seed stack; a push onto a full stack is lost, which no fill of a page
// the fill holds row by row can reach.
void push_fill_point(int16_t x, int16_t y);
void pop_fill_point(int16_t& x, int16_t& y);

void add_fillable_colour(int16_t index);
void remove_fillable_colour(int16_t index);
bool colour_is_fillable(int16_t index);

// With `plain` set, every fill finds and paints its spans one by one, each
// pixel test reading the page: the plain fill the faster ways are held to.
void fill_by_spans_only(bool plain);

// The held row no longer matches the page (it was painted).
void forget_held_row();
