/*
 * Moves a Targa header between its 18 file bytes and the struct one field at a time, so struct
 * padding never reaches the file. No value is judged here; read_targa does that after parsing.
 */
#include "files/targa_format.h"

#include "files/byte_order.h"

targa_header last_targa_header;

void parse_targa_header(const uint8_t (&b)[targa_header_bytes], targa_header& h) {
    h.id_length = b[0];
    h.colour_map_type = b[1];
    h.image_type = b[2];
    h.colour_map_first = get_le16(b + 3);
    h.colour_map_length = get_le16(b + 5);
    h.colour_map_entry_bits = b[7];
    h.x_origin = get_le16(b + 8);
    h.y_origin = get_le16(b + 10);
    h.width = get_le16(b + 12);
    h.height = get_le16(b + 14);
    h.bits_per_pixel = b[16];
    h.descriptor = b[17];
}

// The offsets mirror parse_targa_header. All 18 bytes are assigned, so the array needs no clearing
// first.
void store_targa_header(const targa_header& h, uint8_t (&b)[targa_header_bytes]) {
    b[0] = h.id_length;
    b[1] = h.colour_map_type;
    b[2] = h.image_type;
    put_le16(b + 3, h.colour_map_first);
    put_le16(b + 5, h.colour_map_length);
    b[7] = h.colour_map_entry_bits;
    put_le16(b + 8, h.x_origin);
    put_le16(b + 10, h.y_origin);
    put_le16(b + 12, h.width);
    put_le16(b + 14, h.height);
    b[16] = h.bits_per_pixel;
    b[17] = h.descriptor;
}
