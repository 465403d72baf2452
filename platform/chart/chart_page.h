// The page of the stand-in chart driver: the picture memory, kept in the
// layout the driver was started with. Packed layouts hold 2 (8 bits) or 4
// (4 bits) pixels per 16-bit word, leftmost pixel in the lowest bits; planar
// layouts hold 1 to 8 bit planes of 16 pixels per word, leftmost pixel in
// bit 0. Row 0 is the bottom row of the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class page_layout { packed8, packed4, planar };

// Write modes of the driver.
enum write_mode : int16_t {
    mode_disabled = 0,  // stipple: only pixels with x + y even are replaced
    mode_xor = 1,
    mode_or = 3,
    mode_replace = 4,
};

class chart_page {
public:
    void configure(int width, int height, page_layout layout, int planes);

    int width() const { return width_; }
    int height() const { return height_; }
    page_layout layout() const { return layout_; }
    int bits_per_pixel() const { return planes_; }
    int pixels_per_word() const;
    uint8_t colour_mask() const { return static_cast<uint8_t>((1u << planes_) - 1); }

    // Unchecked: callers keep 0 <= x < width, 0 <= y < height. Inline: the
    // driver's single-pixel operations spend their time here.
    uint8_t pixel(int x, int y) const {
        if (layout_ == page_layout::packed8) {
            uint16_t w = row_words(y, 0)[x >> 1];
            return static_cast<uint8_t>((x & 1) ? w >> 8 : w);
        }
        return other_pixel(x, y);
    }
    void set_pixel(int x, int y, uint8_t value) {
        if (layout_ == page_layout::packed8) {
            // Byte x of the row: the words hold the leftmost pixel in the low byte.
            uint16_t& w = row_words(y, 0)[x >> 1];
            w = (x & 1) ? static_cast<uint16_t>((w & 0x00FF) | (value << 8))
                        : static_cast<uint16_t>((w & 0xFF00) | value);
            return;
        }
        set_other_pixel(x, y, value);
    }
    void combine(int x, int y, uint8_t colour, int mode) {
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
    void combine_span(int x0, int x1, int y, uint8_t colour, int mode);
    void clear(uint8_t colour);

    // One row of a plane as stored, for the row operations and presenters.
    const uint16_t* row_words(int y, int plane) const {
        return words_.data() + (static_cast<size_t>(plane) * height_ + y) * words_per_row_;
    }
    uint16_t* row_words(int y, int plane) {
        return words_.data() + (static_cast<size_t>(plane) * height_ + y) * words_per_row_;
    }
    int words_per_row() const { return words_per_row_; }

private:
    uint8_t other_pixel(int x, int y) const;
    void set_other_pixel(int x, int y, uint8_t value);
    // Replace or XOR of whole words where a span covers them, for the
    // layouts of more than one pixel per byte.
    void combine_words(int x0, int x1, int y, uint8_t colour, int mode);

    int width_ = 0;
    int height_ = 0;
    int planes_ = 8;
    page_layout layout_ = page_layout::packed8;
    int words_per_row_ = 0;
    std::vector<uint16_t> words_;
};
