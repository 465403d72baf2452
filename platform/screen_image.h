// What the stand-in display shows: the visible part of the page at the
// viewport and zoom, top row first, as palette indexes or through the
// palette as uploaded.
#pragma once

#include <cstdint>
#include <vector>

struct indexed_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // top row first
};

// The screen as shown. Places outside the page show index 0.
indexed_image screen_indexes();
// The whole page, one pixel per picture pixel, top row first.
indexed_image page_indexes();
// The screen through the uploaded palette, 0xFFRRGGBB per pixel: `rows`
// rows from `first_row` (all from there when negative), the first of them
// at `out`.
void screen_rgba(uint32_t* out, int first_row = 0, int rows = -1);
// The screen rows `top` .. `bottom` that show page rows `first` .. `last`
// at the view and zoom; none when top > bottom.
void screen_rows_showing(int first, int last, int& top, int& bottom);
