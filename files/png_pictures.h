// PNG pictures, read wherever a picture is loaded and written as indexed
// files. A PNG is decoded whole and handed to the picture loader as the
// native picture of one byte a pixel it stands for, so that every load mode
// treats it as it treats a native file: an indexed PNG gives its palette and
// indexes; grey and true-colour pixels are mapped into the Targa reader's
// palettes with its dither, anchored at the picture's lower left corner; in
// the stamp modes a transparent pixel (alpha below 128) is colour 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/tool_state.h"

class byte_source;

// The largest PNG read: a row fits the plane buffers, and the pixels stay
// within tens of megabytes.
inline constexpr int png_max_width = 2048;
inline constexpr int png_max_height = 8192;

// A picture file of any kind the loader knows, told apart by its first bytes.
int16_t read_any_picture(byte_source& source, rect& area, const char* name, int16_t mode);

// A PNG file in memory; 0, or -1 after message 403 with `name`.
int16_t read_png_picture(const uint8_t* data, size_t size, rect& area, const char* name,
                         int16_t mode);

// The rectangle as an indexed PNG of the bit depth the display's colours
// need and its palette; false when the encoder failed.
bool write_png_picture(const rect& area, std::vector<uint8_t>& out);

// Writes the rectangle into the file through a temporary file that takes
// its place only when complete. 0, or -1 after message 404 or 406.
int16_t save_png_file(const rect& area, const char* name);
