// The polygon filler shared by the slide and rendering imports: one buffer of
// at most ten vertices, filled row by row between pairs of edge crossings
// (the even-odd rule), drawn as it stands or scaled by k.
#pragma once

#include <cstdint>

inline constexpr int polygon_vertex_max = 10;

struct polygon_buffer {
    int16_t n = 0;
    int16_t x[polygon_vertex_max] = {};
    int16_t y[polygon_vertex_max] = {};
    int16_t scaled = 0;
    float k = 1.0f;
};

extern polygon_buffer polygon;

// Fills `polygon` in the current colour, write mode and line pattern.
// Vertex coordinates are compared as unsigned 16-bit values.
void fill_polygon();

// Truncated toward zero and held within the 16-bit range (NaN gives 0), so
// that a far-off vertex stays off the picture instead of wrapping onto it.
int16_t truncate_to_word(double value);
