// Drawing one menu item by its kind: buttons with bevels and labels, brush
// and spray previews, text fields with their selection, the colour palette
// grid, sliders and arrows. Items are drawn at the menu's offset.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"

// Item kinds.
enum : int16_t {
    kind_frame = 601,
    kind_inner_frame = 602,
    kind_button = 603,
    kind_button_alike = 604,
    kind_brush_button = 605,
    kind_label = 607,
    kind_text_field = 608,
    kind_palette = 609,
    kind_slider = 610,
    kind_colour_1_swatch = 611,
    kind_colour_2_swatch = 612,
    kind_brush_preview = 614,
    kind_spray_preview = 615,
    kind_pattern_preview = 616,
    kind_text_row = 617,
    kind_arrow_up = 620,
    kind_arrow_down = 621,
    kind_arrow_left = 622,
    kind_arrow_right = 623,
};

// The frame of bevel_width lines on and outside the rectangle's edges: lit
// at the top and left when raised, at the bottom and right when pressed.
void draw_bevel(bool pressed, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t lit,
                int16_t shaded);

// How many pixels outside its rectangle the item draws (its outer bevel lines,
// the palette's frame), on every side.
int16_t item_reach(const menu_item& item);

// Draws the item at offset (dx, dy); the record is not changed.
void draw_item(int16_t dx, int16_t dy, menu_item item);

// The palette grid of an item: cells per side, the shift that multiplies by
// it, and the cell size.
struct palette_grid {
    int16_t n;
    int16_t s;
    int16_t cw;
    int16_t ch;
};
palette_grid palette_grid_of(const menu_item& item);

// Draws (erases, under XOR) the marker of colour_1 or of colour_2 in the
// palette item at (X0, Y0), its display corner.
void draw_colour_1_marker(int16_t x0, int16_t y0, const palette_grid& g, const menu_item& item);
void draw_colour_2_marker(int16_t x0, int16_t y0, const palette_grid& g, const menu_item& item);
