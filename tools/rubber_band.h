// Rubber-band figures: a figure stretched from an anchor while the button
// is held, then moved whole until the next press, previewed in XOR so that
// the picture is unchanged until the figure is drawn.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

// Figure codes, the same numbers as the tools that draw them.
enum : int16_t {
    figure_line = 2012,
    figure_box = 2013,
    figure_circle = 2014,
    figure_filled_box = 2015,
    figure_filled_circle = 2016,
    figure_text = 2025,
    figure_stamp_box = 2051,  // a box keeping the stamp's aspect ratio
};

// The figure being stretched or moved, for the window's status: its code,
// 0 while there is none, and its corners as last previewed.
extern int16_t preview_code;
extern rect preview_corners;

// Comes in with a limit rectangle whose extent is the largest distance the
// end may move from the anchor; returns the anchor (the pointer at the call)
// in (x0, y0) and the end in (x1, y1), once the buttons are up or ESC typed.
void rubber_band(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1, int16_t code);

// Moves a sized figure with its end on the pointer until a button is
// pressed or ESC typed; returns the figure where it was left.
void drag_figure(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1, int16_t code);
