/*
 * Finds the width and height a picture file stores without decoding it, from fixed offsets in its
 * first bytes. One function tells PNG and the IFF forms apart by their marks; the other takes a
 * Targa header on the caller's word. Both set width and height only on success.
 */
#include "files/picture_size.h"

#include <cstring>

#include "files/byte_order.h"

namespace {

uint32_t get_be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

bool stored_picture_size(const uint8_t* head, size_t size, int& width, int& height) {
    static constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < picture_size_head_bytes) return false;
    if (std::memcmp(head, png_signature, sizeof png_signature) == 0) {
        if (std::memcmp(head + 12, "IHDR", 4) != 0) return false;
        const uint32_t w = get_be32(head + 16), h = get_be32(head + 20);
        // PNG sizes are unsigned 32-bit numbers, so zero and anything above the largest int are
        // refused before the casts below.
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    // The bitmap header comes first in every form the loader reads; the
    // native form keeps its numbers little-endian.
    if (std::memcmp(head, "FORM", 4) != 0 || std::memcmp(head + 12, "BMHD", 4) != 0) return false;
    const bool native = std::memcmp(head + 8, "ZKBM", 4) == 0;
    if (!native && std::memcmp(head + 8, "ILBM", 4) != 0 && std::memcmp(head + 8, "PBM ", 4) != 0)
        return false;
    // Both are first read little-endian; the swap then gives the big-endian value: bytes 01 40
    // read as 0x4001 and become 0x0140, 320.
    uint16_t w = get_le16(head + 20), h = get_le16(head + 22);
    if (!native) {
        w = swap_word_bytes(w);
        h = swap_word_bytes(h);
    }
    if (w == 0 || h == 0) return false;
    width = w;
    height = h;
    return true;
}

bool stored_targa_size(const uint8_t* head, size_t size, int& width, int& height) {
    if (size < 18) return false;
    const uint16_t w = get_le16(head + 12), h = get_le16(head + 14);
    if (w == 0 || h == 0) return false;
    width = w;
    height = h;
    return true;
}
