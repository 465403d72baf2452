/*
 * Stores and changes pixels in 16-bit words for three layouts. Single pixels outside packed8 go
 * through other_pixel and set_other_pixel; spans go to whole-byte or whole-word code where the
 * write mode allows it, and otherwise pixel by pixel through combine. configure must run first,
 * since it fixes the layout, the depth and the row length that the other methods index with.
 * Coordinates are not checked here.
 */
#include "platform/chart/chart_page.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Discards the old picture and leaves a page of zeros. The planes argument counts only for planar;
// packed layouts set their own depth.
void chart_page::configure(int width, int height, page_layout layout, int planes) {
    width_ = width;
    height_ = height;
    layout_ = layout;
    planes_ = layout == page_layout::packed8 ? 8 : layout == page_layout::packed4 ? 4 : planes;
    int ppw = pixels_per_word();
    // Rounds up so that a partly used last word still gets storage: 641 packed4 pixels take (641 +
    // 3) / 4 = 161 words.
    words_per_row_ = (width + ppw - 1) / ppw;
    size_t planes_stored = layout == page_layout::planar ? static_cast<size_t>(planes_) : 1;
    words_.assign(planes_stored * static_cast<size_t>(words_per_row_) * height, 0);
}

int chart_page::pixels_per_word() const {
    switch (layout_) {
        case page_layout::packed8:
            return 2;
        case page_layout::packed4:
            return 4;
        case page_layout::planar:
            return 16;
    }
    return 16;
}

uint8_t chart_page::other_pixel(int x, int y) const {
    if (layout_ == page_layout::packed4) {
        // Pixel 6 is in word 6 >> 2 = 1, at shift (6 & 3) * 4 = 8.
        uint16_t w = row_words(y, 0)[x >> 2];
        return static_cast<uint8_t>((w >> ((x & 3) * 4)) & 0xF);
    }
    unsigned value = 0;
    int word = x >> 4;
    int bit = x & 15;
    // Plane p supplies bit p of the colour, so plane 0 holds the lowest bit.
    for (int p = 0; p < planes_; ++p) value |= ((row_words(y, p)[word] >> bit) & 1u) << p;
    return static_cast<uint8_t>(value);
}

void chart_page::set_other_pixel(int x, int y, uint8_t value) {
    // Without the mask, a packed4 value above 15 would spill into the pixels to its right.
    value &= colour_mask();
    if (layout_ == page_layout::packed4) {
        uint16_t& w = row_words(y, 0)[x >> 2];
        int shift = (x & 3) * 4;
        w = static_cast<uint16_t>((w & ~(0xF << shift)) | (value << shift));
        return;
    }
    int word = x >> 4;
    uint16_t bit = static_cast<uint16_t>(1u << (x & 15));
    for (int p = 0; p < planes_; ++p) {
        uint16_t& w = row_words(y, p)[word];
        w = (value >> p) & 1 ? static_cast<uint16_t>(w | bit) : static_cast<uint16_t>(w & ~bit);
    }
}

namespace {

// Changes only the bits under mask; the other pixels of the word keep their value.
uint16_t apply(uint16_t w, uint16_t bits, uint16_t mask, int mode) {
    switch (mode) {
        case mode_xor:
            return static_cast<uint16_t>(w ^ (bits & mask));
        case mode_or:
            return static_cast<uint16_t>(w | (bits & mask));
        default:
            return static_cast<uint16_t>((w & ~mask) | (bits & mask));
    }
}

}  // namespace

// Needs x0 <= x1 and a replace, XOR or OR mode, which combine_span ensures. The inner words get a
// full mask, the end words a partial one. Packed4 pixels 5 to 6 lie in word 1 with from = 1 and to
// = 2, giving 0xFFF & ~0xF = 0xFF0.
void chart_page::combine_words(int x0, int x1, int y, uint8_t colour, int mode) {
    int bits = layout_ == page_layout::packed4 ? 4 : 1;
    int ppw = 16 / bits;
    int first = x0 / ppw, last = x1 / ppw;
    int planes = layout_ == page_layout::planar ? planes_ : 1;
    for (int p = 0; p < planes; ++p) {
        // Repeats the colour across the word, so the mask alone selects pixels: packed4 colour 0xA
        // becomes 0xAAAA, while a planar word is all ones or all zeros.
        uint16_t value = layout_ == page_layout::packed4
                             ? static_cast<uint16_t>((colour & 0xF) * 0x1111)
                         : ((colour >> p) & 1) ? uint16_t{0xFFFF}
                                               : uint16_t{0};
        uint16_t* row = row_words(y, p);
        for (int k = first; k <= last; ++k) {
            int from = k == first ? x0 % ppw : 0;
            int to = k == last ? x1 % ppw : ppw - 1;
            // Bits of the pixels from .. to of this word.
            unsigned mask = ((2u << (to * bits + bits - 1)) - 1) & ~((1u << (from * bits)) - 1);
            row[k] = apply(row[k], value, static_cast<uint16_t>(mask), mode);
        }
    }
}

void chart_page::combine_span(int x0, int x1, int y, uint8_t colour, int mode) {
    if (x0 > x1) std::swap(x0, x1);
    // Stipple depends on x + y, so it cannot use one value for a whole span. Unknown modes also
    // come here, and combine treats them as replace.
    if (mode != mode_replace && mode != mode_xor && mode != mode_or) {
        for (int x = x0; x <= x1; ++x) combine(x, y, colour, mode);
        return;
    }
    if (layout_ != page_layout::packed8) {
        combine_words(x0, x1, y, colour & colour_mask(), mode);
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        // Byte x of a little-endian row is pixel x.
        auto* row = reinterpret_cast<uint8_t*>(row_words(y, 0));
        // Both ends belong to the span, so x0 == x1 is one pixel.
        size_t count = static_cast<size_t>(x1 - x0 + 1);
        if (mode == mode_replace && count == 1) {
            row[x0] = colour;
        } else if (mode == mode_replace) {
            std::memset(row + x0, colour, count);
        } else if (mode == mode_xor) {
            for (int x = x0; x <= x1; ++x) row[x] = static_cast<uint8_t>(row[x] ^ colour);
        } else {
            for (int x = x0; x <= x1; ++x) row[x] = static_cast<uint8_t>(row[x] | colour);
        }
        return;
    }
    // On a big-endian host the bytes of each word are swapped relative to the pixels, so the byte
    // shortcut does not apply.
    for (int x = x0; x <= x1; ++x) combine(x, y, colour, mode);
}

void chart_page::clear(uint8_t colour) {
    colour &= colour_mask();
    if (layout_ == page_layout::planar) {
        size_t plane_words = static_cast<size_t>(words_per_row_) * height_;
        for (int p = 0; p < planes_; ++p) {
            uint16_t fill = (colour >> p) & 1 ? 0xFFFF : 0;
            std::fill_n(words_.begin() + static_cast<std::ptrdiff_t>(p * plane_words), plane_words,
                        fill);
        }
        return;
    }
    // Fills two or four pixels at once: packed8 colour 0x1F gives 0x1F1F, packed4 colour 3 gives
    // 0x3333. Padding at the row ends is filled too.
    uint16_t fill = layout_ == page_layout::packed8 ? static_cast<uint16_t>(colour | (colour << 8))
                                                    : static_cast<uint16_t>(colour * 0x1111);
    std::fill(words_.begin(), words_.end(), fill);
}
