// A flood fill's region found a word of 64 pixels at a time, with nothing
// painted while it is sought: the pixels joined to the seed, side by side
// or one above the other, through fillable pixels. Each row's fillable
// pixels are read once, when the search first reaches the row beside it.
#pragma once

#include <cstdint>

// Sets bit x % 64 of word x / 64 of `mask` (32 words) for each fillable
// pixel x of row y, and clears the others.
using row_mask_reader = void (*)(int y, uint64_t* mask);

// The region of (x, y) on a page of `width` (at most 2048) by `height`
// pixels (at most 2048). False when a waiting key stopped the search; what
// it found until then stays found.
bool find_fill_region(int x, int y, int width, int height, row_mask_reader read_mask);

// The pixels of row y in the region found last, as the masks are; null when
// none of them is.
const uint64_t* region_row(int y);
// How many words of 64 pixels a row of the region has.
int region_row_words();
