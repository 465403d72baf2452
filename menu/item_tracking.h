// How a pressed item follows the pointer: push buttons, text-field
// selection drags, palette picks and slider drags; and two small helpers
// for ranges.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"

// Track codes.
enum : int16_t {
    track_none = 700,
    track_push = 701,
    track_text = 702,
    track_palette = 703,
    track_slider = 710,
};

// Value commands of the red, green and blue sliders.
enum : int16_t {
    command_red_slider = 3010,
    command_green_slider = 3011,
    command_blue_slider = 3012,
};

// One step of following the pointer at (px, py), in menu coordinates, over
// the item; 1 when the item is to be activated.
int16_t track_item(int16_t dx, int16_t dy, int16_t px, int16_t py, menu_item& item);
// A key on the red, green or blue slider: the arrows and + and - step
// colour 1's component by one and move the knob after it. False for any
// other key or item.
bool step_slider(int16_t dx, int16_t dy, menu_item& item, int16_t key);
// The component of colour 1 a red, green or blue slider sets, or -1.
int slider_component(const menu_item& item);

// Selects text in the field with the pointer until the buttons are let go.
void drag_select_text(int16_t dx, int16_t dy, const menu_item& item);

// value = low if below it, then high if above it.
void clamp_value(int16_t low, int16_t& value, int16_t high);
// Exchanges a and b when b < a.
void order_pair(int16_t& a, int16_t& b);
