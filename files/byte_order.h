// Byte routines of the picture files: little- and big-endian fields read
// from and written into byte arrays, byte swapping and bit reversal.
#pragma once

#include <array>
#include <cstdint>

inline uint16_t get_le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put_le16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The two bytes exchanged: a big-endian word read as little-endian.
inline uint16_t swap_word_bytes(uint16_t v) {
    return static_cast<uint16_t>((v % 256) * 256 + v / 256);
}

// b0 b1 b2 b3 becomes b3 b2 b1 b0.
inline uint32_t swap_long_bytes(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Bit 0 becomes bit 7 and so on: ILBM keeps the leftmost pixel in bit 7.
inline constexpr auto reversed_byte_bits = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned result = 0;
        for (unsigned i = 0; i < 8; ++i) result |= ((v >> i) & 1u) << (7 - i);
        table[v] = static_cast<uint8_t>(result);
    }
    return table;
}();

inline uint8_t reverse_byte_bits(uint8_t v) {
    return reversed_byte_bits[v];
}
