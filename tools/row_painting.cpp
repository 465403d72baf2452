#include "tools/row_painting.h"

#include <array>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/words.h"
#include "driver/display_driver.h"

int16_t span_colours[plane_buffer_bytes];

bool row_paintable(int16_t x_left, int16_t x_right, int16_t y) {
    bool layout = packed_pixels != 1 || pixels_per_word == 2 || pixels_per_word == 4;
    return x_left >= 0 && x_right < picture_width && x_right < plane_buffer_bytes && y >= 0 &&
           y < picture_height && layout && drv_mode_sent() == write_replace;
}

namespace {

// Colours 0 .. count - 1 from `colour` written into row y from x_left on,
// as row data: the row read back and written again with the pixels
// changed. A colour beyond the display's is its last, as clamp_colour
// gives it.
template <typename colour_type>
void write_span(int16_t x_left, int16_t y, int count, const colour_type* colour) {
    int16_t last = word(x_left + count - 1);
    int planes = packed_pixels == 1 ? 1 : plane_count;
    uint8_t* row = plane_buffers[0];
    // Held here: a byte stored into the row could be the colour count for
    // all the compiler knows.
    const int16_t top = static_cast<int16_t>(colour_count - 1);
    auto clamped = [top](int16_t c) { return c > top ? top : c; };
    if (packed_pixels == 1 && pixels_per_word == 2 && sizeof(colour_type) == 1 && top >= 255 &&
        x_left % 2 == 0 && count % 2 == 0) {
        // Whole words, all of them the span's: the colours are the row data,
        // and nothing of the row needs reading back. (The driver only reads
        // the buffer it is lent.)
        drv_write_row(x_left, y, last, y, 0, const_cast<colour_type*>(colour),
                      static_cast<size_t>(count));
        return;
    }
    for (int p = 0; p < planes; ++p) {
        drv_read_row(0, y, last, y, word(p), row, plane_buffer_bytes);
        if (packed_pixels == 1 && pixels_per_word == 2) {
            uint8_t* out = row + x_left;
            if (sizeof(colour_type) == 1 && top >= 255)
                std::memcpy(out, colour, static_cast<size_t>(count));
            else
                for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(clamped(colour[i]));
        } else if (packed_pixels == 1) {
            // Four pixels a word, the leftmost in the lowest nibble.
            for (int i = 0; i < count; ++i) {
                int x = x_left + i, at = x / 4 * 2 + x % 4 / 2, shift = x % 2 * 4;
                unsigned v = static_cast<uint16_t>(clamped(colour[i]));
                row[at] = static_cast<uint8_t>((row[at] & ~(0xFu << shift)) | (v & 0xFu) << shift);
            }
        } else {
            // Sixteen pixels a word, the leftmost in bit 0.
            for (int i = 0; i < count; ++i) {
                int x = x_left + i, at = x / 16 * 2 + x % 16 / 8;
                unsigned v = static_cast<uint16_t>(clamped(colour[i])), bit = 1u << (x % 8);
                row[at] = static_cast<uint8_t>((v >> p) & 1u ? row[at] | bit : row[at] & ~bit);
            }
        }
        drv_write_row(0, y, last, y, word(p), row, plane_buffer_bytes);
    }
}

}  // namespace

// Pixels x_left .. x_left + count - 1 of row y in span_colours, as a plot
// each in replace mode leaves them: the row read back and written again
// with the pixels changed, or when a colour is one the row data cannot
// hold as such, a plot each. The drawing colour ends as the last plot's.
void paint_span_colours(int16_t x_left, int16_t y, int count) {
    if (count <= 0) return;
    bool as_rows = true;
    for (int i = 0; i < count; ++i) as_rows = as_rows && span_colours[i] >= 0;
    if (!as_rows) {
        for (int i = 0; i < count; ++i) {
            drv_set_colour(span_colours[i]);
            drv_plot(word(x_left + i), y);
        }
        return;
    }
    write_span(x_left, y, count, span_colours);
    drv_set_colour(span_colours[count - 1]);
}

void paint_span_indexes(int16_t x_left, int16_t y, int count, const uint8_t* colours) {
    if (count <= 0) return;
    write_span(x_left, y, count, colours);
    drv_set_colour(colours[count - 1]);
}

namespace {

// Each bit of a byte spread to a whole byte (eight pixels of a packed row),
// or to a nibble (eight pixels of a row of four bits a pixel), as the bytes
// lie in memory.
constexpr std::array<uint64_t, 256> spread_bits(int width) {
    std::array<uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        uint64_t spread = 0;
        for (int i = 0; i < 8; ++i)
            if (b >> i & 1u) spread |= ((uint64_t{1} << width) - 1) << (width * i);
        table[b] = spread;
    }
    return table;
}
constexpr auto byte_spread = spread_bits(8);
constexpr auto nibble_spread = spread_bits(4);

template <typename T>
void blend(uint8_t* at, T bits, T value) {
    T old;
    std::memcpy(&old, at, sizeof old);
    old = static_cast<T>((old & ~bits) | (value & bits));
    std::memcpy(at, &old, sizeof old);
}

// Bit p of each of the 64 colours from `colours` on, pixel i in bit i.
uint64_t colour_plane(const uint8_t* colours, int p) {
    uint64_t bits = 0;
#ifdef __SSE2__
    // Bit p of each byte moved to its top, sixteen bytes a step.
    const __m128i shift = _mm_cvtsi32_si128(7 - p);
    for (int i = 0; i < 4; ++i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + 16 * i));
        auto m = static_cast<uint16_t>(_mm_movemask_epi8(_mm_sll_epi16(v, shift)));
        bits |= uint64_t{m} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) bits |= uint64_t{(colours[i] >> p) & 1u} << i;
#endif
    return bits;
}

}  // namespace

void paint_row_mask(int16_t y, const uint64_t* mask, int words, uint8_t colour,
                    const uint8_t* colours) {
    int last = -1;
    for (int k = words - 1; k >= 0 && last < 0; --k)
        if (mask[k] != 0) last = 64 * k + 63 - std::countl_zero(mask[k]);
    if (last < 0) return;
    static_assert(std::endian::native == std::endian::little, "row data is read a word at a time");
    int planes = packed_pixels == 1 ? 1 : plane_count;
    uint8_t* row = plane_buffers[0];
    for (int p = 0; p < planes; ++p) {
        drv_read_row(0, y, word(last), y, word(p), row, plane_buffer_bytes);
        for (int k = 0; 64 * k <= last; ++k) {
            uint64_t bits = mask[k];
            if (bits == 0) continue;
            if (packed_pixels != 1) {
                // A bit a pixel, pixel x in bit x % 8 of byte x / 8.
                uint64_t plane = colours != nullptr   ? colour_plane(colours + 64 * k, p)
                                 : (colour >> p) & 1u ? ~uint64_t{0}
                                                      : 0;
                blend<uint64_t>(row + 8 * k, bits, plane);
                continue;
            }
            for (int b = 0; b < 8; ++b) {
                auto eight = static_cast<uint8_t>(bits >> (8 * b));
                if (eight == 0) continue;
                int x = 64 * k + 8 * b;
                if (pixels_per_word == 2) {
                    uint64_t value = uint64_t{colour} * 0x0101010101010101u;
                    if (colours != nullptr) std::memcpy(&value, colours + x, sizeof value);
                    blend<uint64_t>(row + x, byte_spread[eight], value);
                } else if (colours == nullptr) {
                    blend<uint32_t>(row + x / 2, static_cast<uint32_t>(nibble_spread[eight]),
                                    (colour & 0xFu) * 0x11111111u);
                } else {
                    uint32_t value = 0;
                    for (int i = 0; i < 8; ++i) value |= (colours[x + i] & 0xFu) << (4 * i);
                    blend<uint32_t>(row + x / 2, static_cast<uint32_t>(nibble_spread[eight]),
                                    value);
                }
            }
        }
        drv_write_row(0, y, word(last), y, word(p), row, plane_buffer_bytes);
    }
}
