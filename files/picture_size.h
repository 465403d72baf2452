// The size a picture file stores, read from its first bytes alone, so that
// a page can be made to fit the picture before it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

// Enough of a file's start for every kind.
inline constexpr size_t picture_size_head_bytes = 24;

// A native, ILBM, PC "PBM " or PNG picture: false when `head` is none of these.
bool stored_picture_size(const uint8_t* head, size_t size, int& width, int& height);

// A Targa file, which has no mark of its own: its header's width and height.
bool stored_targa_size(const uint8_t* head, size_t size, int& width, int& height);
