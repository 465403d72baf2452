// The picture loader: native (ZKBM, little-endian) and IFF ILBM (big-endian)
// pictures into the picture, the palette alone, the stamp's colour map, or
// painted as the stamp; and picture_file_io, the entry of the file commands.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

class byte_source;

// Load modes.
enum : int16_t {
    load_stamp_map = -1,   // build the stamp's colour map only
    load_interactive = 0,  // an ordinary picture load
    load_as_brush = 2,     // paint the stamp through the colour map
    load_centred = 3,      // centred on the screen, without asking
    load_palette_only = 4,
};

// Stamp colour indexes translated into the current palette; entry 0 set to
// -1 asks for a rebuild at the next load that uses the map.
extern int16_t colour_map[256];
// 1 when the last load's placement was given up with Esc, loading nothing.
extern int16_t placement_abandoned;

// `area` gives the target position in x0, y0 and receives the loaded
// picture's rectangle (all zero when the file could not be opened).
// Returns 0, or -1 after a message.
int16_t load_picture_file(rect& area, const char* name, int16_t mode);

// The same from any source; `name` is the message's second line. Returns 0,
// or -1 after message 403.
int16_t read_picture(byte_source& source, rect& area, const char* name, int16_t mode);

// Operation 1 loads (mode 0), 2 saves the display layout; the name (80 bytes
// of room) gets the extension DPI when it has none. -1 for other operations.
int16_t picture_file_io(int16_t operation, rect& area, char* name);

// Row conversions between packed words and bit planes, in the plane buffers
// and the row buffer.
void packed_to_planes(int words, int bits_per_pixel, int pixels_per_word_in);
void planes_to_packed(int words, int pixels_per_word_in);
