// Where a new frame of the screen differs from the one shown before it: the
// rectangles a window sends again, so that a cursor moving a few pixels
// costs a few pixels and a frame that changed nothing costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct screen_rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const screen_rect&) const = default;
};

// Rectangles that hold every pixel in which `now` differs from `before`
// (both `width` x `height`, top row first). Differing rows that follow one
// another make one rectangle, as wide as all their differing columns; past
// `most` rectangles, one rectangle around them all. Empty when the frames
// are the same.
std::vector<screen_rect> changed_rects(const uint32_t* before, const uint32_t* now, int width,
                                       int height, size_t most = 8);
