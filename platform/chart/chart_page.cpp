#include "platform/chart/chart_page.h"

#include <algorithm>

void chart_page::configure(int width, int height, page_layout layout, int planes) {
    width_ = width;
    height_ = height;
    layout_ = layout;
    planes_ = layout == page_layout::packed8 ? 8 : layout == page_layout::packed4 ? 4 : planes;
    int ppw = pixels_per_word();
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

const uint16_t* chart_page::row_words(int y, int plane) const {
    size_t row = static_cast<size_t>(plane) * height_ + y;
    return words_.data() + row * words_per_row_;
}

uint16_t* chart_page::row_words(int y, int plane) {
    size_t row = static_cast<size_t>(plane) * height_ + y;
    return words_.data() + row * words_per_row_;
}

uint8_t chart_page::pixel(int x, int y) const {
    switch (layout_) {
        case page_layout::packed8: {
            uint16_t w = row_words(y, 0)[x >> 1];
            return static_cast<uint8_t>((x & 1) ? w >> 8 : w);
        }
        case page_layout::packed4: {
            uint16_t w = row_words(y, 0)[x >> 2];
            return static_cast<uint8_t>((w >> ((x & 3) * 4)) & 0xF);
        }
        case page_layout::planar: {
            unsigned value = 0;
            int word = x >> 4;
            int bit = x & 15;
            for (int p = 0; p < planes_; ++p) value |= ((row_words(y, p)[word] >> bit) & 1u) << p;
            return static_cast<uint8_t>(value);
        }
    }
    return 0;
}

void chart_page::set_pixel(int x, int y, uint8_t value) {
    value &= colour_mask();
    switch (layout_) {
        case page_layout::packed8: {
            uint16_t& w = row_words(y, 0)[x >> 1];
            w = (x & 1) ? static_cast<uint16_t>((w & 0x00FF) | (value << 8))
                        : static_cast<uint16_t>((w & 0xFF00) | value);
            return;
        }
        case page_layout::packed4: {
            uint16_t& w = row_words(y, 0)[x >> 2];
            int shift = (x & 3) * 4;
            w = static_cast<uint16_t>((w & ~(0xF << shift)) | (value << shift));
            return;
        }
        case page_layout::planar: {
            int word = x >> 4;
            uint16_t bit = static_cast<uint16_t>(1u << (x & 15));
            for (int p = 0; p < planes_; ++p) {
                uint16_t& w = row_words(y, p)[word];
                w = (value >> p) & 1 ? static_cast<uint16_t>(w | bit)
                                     : static_cast<uint16_t>(w & ~bit);
            }
            return;
        }
    }
}

void chart_page::combine(int x, int y, uint8_t colour, int mode) {
    switch (mode) {
        case mode_xor:
            set_pixel(x, y, static_cast<uint8_t>(pixel(x, y) ^ colour));
            return;
        case mode_or:
            set_pixel(x, y, static_cast<uint8_t>(pixel(x, y) | colour));
            return;
        case mode_disabled:
            if (((x + y) & 1) == 0) set_pixel(x, y, colour);
            return;
        default:
            set_pixel(x, y, colour);
            return;
    }
}

void chart_page::combine_span(int x0, int x1, int y, uint8_t colour, int mode) {
    if (x0 > x1) std::swap(x0, x1);
    if (layout_ == page_layout::packed8 && mode == mode_replace) {
        // Fast path for the common case: whole words at a time.
        uint16_t* row = row_words(y, 0);
        int x = x0;
        if (x & 1) set_pixel(x++, y, colour);
        uint16_t both = static_cast<uint16_t>(colour | (colour << 8));
        for (; x + 1 <= x1; x += 2) row[x >> 1] = both;
        if (x <= x1) set_pixel(x, y, colour);
        return;
    }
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
    uint16_t fill = layout_ == page_layout::packed8 ? static_cast<uint16_t>(colour | (colour << 8))
                                                    : static_cast<uint16_t>(colour * 0x1111);
    std::fill(words_.begin(), words_.end(), fill);
}
