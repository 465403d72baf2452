// The Targa writers: a rectangle of the picture as an uncoded 24-bit file,
// plainly, at half size through a 4 x 4 smoothing filter, or at full size
// through a 3 x 3 one. A progress line is drawn in XOR over the row being
// worked on and drawn again after it.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

class byte_sink;

// Writer modes of targa_file_io.
enum : int16_t {
    targa_plain = 2,
    targa_half_size = 3,
    targa_smoothed = 4,
};

// Returns 0, or -1 after message 404 (open or pixel write failed) or 406
// (closing failed).
int16_t write_targa_file(int16_t mode, const rect& area, const char* name);

// The same into any sink; false when a pixel could not be written.
bool write_targa(byte_sink& sink, int16_t mode, const rect& area);

// Sets `count` bytes of byte row n (0 is row_pixels, 1 to 3 the further byte
// rows) to colour index 0, from `first` on.
void clear_row_buffer(int16_t buffer, int16_t count, int16_t first);
