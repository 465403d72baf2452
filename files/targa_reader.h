// The Targa reader: 15-, 16-, 24- and 32-bit true-colour files, uncoded or
// run-length coded, either way up, painted pixel by pixel into one of the
// fixed palettes with ordered dithering, placed by the user, at the origin,
// or scaled to the screen.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

class byte_source;

// Reads the file; `area` receives the rectangle the user placed. Returns 0
// (also after ESC or a key that stopped the rows), or -1 after message 402
// or 403.
int16_t read_targa_file(rect& area, const char* name);

// The same from any source; `name` is the message's second line.
int16_t read_targa(byte_source& source, rect& area, const char* name);
