// A picture (the screen, or the strip under it) drawn into a window's
// drawable, filling a target rectangle of it at a whole scale or not: each
// drawable pixel shows the picture pixel under its middle, as a renderer's
// nearest sampling does. Parts of the picture can be drawn alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen_changes.h"

class scaled_picture {
public:
    // A picture `width` x `height` shown in `target` of the drawable.
    void place(int width, int height, screen_rect target);
    // The drawable pixels that show the picture's pixels in `area`; empty
    // (no width or no height) when none do.
    screen_rect shown(screen_rect area) const;
    // Draws those drawable pixels from `picture` (top row first) into `out`,
    // which holds drawable pixel (`out_x`, `out_y`) first and rows `pitch`
    // bytes apart.
    void draw(const uint32_t* picture, screen_rect area, uint32_t* out, size_t pitch, int out_x = 0,
              int out_y = 0) const;

private:
    int width_ = 0;
    screen_rect target_;
    std::vector<int> columns_, rows_;  // the picture's under each target column and row
};
