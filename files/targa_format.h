// Truevision Targa files (*.TGA): an 18-byte header, little-endian, then
// the image identification field, an optional colour map and the pixels.
// We write uncoded 24-bit files (blue, green, red; bottom row first) and read
// 15-, 16-, 24- and 32-bit true colour, uncoded or run-length coded: a packet
// byte with bit 7 set is a run (one pixel repeated), clear a raw packet;
// bits 0..6 hold the pixel count minus one.
#pragma once

#include <cstdint>

inline constexpr int targa_header_bytes = 18;

// Image types (byte 2).
enum : uint8_t {
    targa_colour_mapped = 1,
    targa_true_colour = 2,
    targa_grey = 3,
    targa_coded_offset = 8,  // a type above 8 is run-length coded
    targa_coded_true_colour = 10,
};

// Image descriptor bits (byte 17).
enum : uint8_t {
    targa_right_to_left = 0x10,
    targa_top_down = 0x20,
};

struct targa_header {
    uint8_t id_length = 0;
    uint8_t colour_map_type = 0;
    uint8_t image_type = 0;
    uint16_t colour_map_first = 0;
    uint16_t colour_map_length = 0;
    uint8_t colour_map_entry_bits = 0;
    uint16_t x_origin = 0;
    uint16_t y_origin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bits_per_pixel = 0;
    uint8_t descriptor = 0;
};

// The header of the last file read or written.
extern targa_header last_targa_header;

void parse_targa_header(const uint8_t (&bytes)[targa_header_bytes], targa_header& header);
void store_targa_header(const targa_header& header, uint8_t (&bytes)[targa_header_bytes]);
