// The picture loader: native and IFF ILBM pictures into the picture, the
// palette alone, or the stamp.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

// Load modes.
enum : int16_t {
    load_stamp_map = -1,   // build the stamp's colour map only
    load_interactive = 0,  // an ordinary picture load
    load_as_brush = 2,     // paint the stamp through the colour map
    load_centred = 3,      // centred on the screen, without asking
    load_palette_only = 4,
};

// `area` gives the target position in x0, y0 and receives the loaded
// picture's rectangle (all zero when the file could not be opened).
// Returns 0, or -1 after a message.
int16_t load_picture_file(rect& area, const char* name, int16_t mode);
