/*
 * Reads a picture row back from the driver and unpacks it to one palette index per byte in
 * row_pixels, from a packed or a planar layout. Driver data passes through plane buffer 0, so a
 * read overwrites both that buffer and the row unpacked before.
 */
#include "driver/picture_row.h"

#include <cstring>

#include "driver/display_driver.h"

uint8_t plane_buffers[plane_buffer_count][plane_buffer_bytes];
uint8_t* row_pixels = plane_buffers[1];
uint8_t* byte_rows[3] = {plane_buffers[2], plane_buffers[3], plane_buffers[4]};
int16_t last_row_read = -1;

void point_row_buffers() {
    row_pixels = plane_buffers[1];
    for (int i = 0; i < 3; ++i) byte_rows[i] = plane_buffers[2 + i];
}

void read_picture_row(int16_t row) {
    int width = picture_width > plane_buffer_bytes ? plane_buffer_bytes : picture_width;
    int16_t right = static_cast<int16_t>(width - 1);
    const uint8_t* words = plane_buffers[0];
    if (packed_pixels == 1) {
        drv_read_row(0, row, right, row, 0, plane_buffers[0], plane_buffer_bytes);
        if (pixels_per_word == 2) {
            std::memcpy(row_pixels, words, static_cast<size_t>(width));
        } else {
            // Four pixels share a little-endian word, lowest bits first: x = 5 gives k = 1, i = 1,
            // so bits 4 to 7 of the second word.
            for (int x = 0; x < width; ++x) {
                int k = x / 4, i = x % 4;
                unsigned word = words[2 * k] | (words[2 * k + 1] << 8);
                row_pixels[x] = static_cast<uint8_t>((word >> (4 * i)) & 0xF);
            }
        }
    } else {
        std::memset(row_pixels, 0, plane_buffer_bytes);
        // Highest plane first, since each pass shifts the index left: bits 1, 0, 1 from planes 2,
        // 1, 0 give 5.
        for (int p = plane_count - 1; p >= 0; --p) {
            drv_read_row(0, row, right, row, static_cast<int16_t>(p), plane_buffers[0],
                         plane_buffer_bytes);
            for (int x = 0; x < width; ++x) {
                int k = x / 16, i = x % 16;
                unsigned word = words[2 * k] | (words[2 * k + 1] << 8);
                row_pixels[x] = static_cast<uint8_t>((row_pixels[x] << 1) | ((word >> i) & 1));
            }
        }
    }
    last_row_read = row;
}
