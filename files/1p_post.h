// EPS output: a rectangle of the picture as Encapsulated PostScript, one
// point a pixel at (36, 36), in grey (8-bit `image`) or in colour (cyan,
// magenta, yellow and black through `colorimage`), every line ending in
// CR LF, the data as upper-case hexadecimal rows, lowest row first, and an
// end-of-job byte (4) at the end.
#pragma once

#include <cstdint>

#include "tools/tool_state.h"

class byte_sink;

enum : int16_t {
    eps_grey = 0,
    eps_colour = 1,
};

// Per palette index: c, m, y, k in bytes 0 to 3 (colour), or the grey in
// byte 3 (grey; 255 white). Rebuilt at every export.
extern uint8_t eps_colour_table[256][4];

// Failures show message 406 with the file name.
void write_eps_file(const rect& area, const char* name, int16_t mode);

// The file into any sink; `name` goes into the title line. False when a
// data line could not be written (the header and trailer are not checked).
bool write_eps(byte_sink& sink, const rect& area, const char* name, int16_t mode);
