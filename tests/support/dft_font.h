// Small DFT fonts written byte by byte for the tests: glyphs of known
// strokes, so that what the text looks like can be worked out by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Point words: bit 15 pen down, x in bits 7-12, y in bits 0-5.
inline uint16_t glyph_move(int x, int y) {
    return static_cast<uint16_t>(((x & 63) << 7) | (y & 63));
}
inline uint16_t glyph_pen(int x, int y) {
    return static_cast<uint16_t>(0x8000 | glyph_move(x, y));
}

struct test_glyph {
    int code;
    int advance;
    std::vector<uint16_t> points;
};

// The glyph words of these glyphs, one after another, and the index.
inline std::vector<uint16_t> glyph_words(const std::vector<test_glyph>& glyphs,
                                         std::vector<uint16_t>& index) {
    index.assign(128, 0xFFFF);
    std::vector<uint16_t> words;
    for (const test_glyph& g : glyphs) {
        index[static_cast<size_t>(g.code)] = static_cast<uint16_t>(words.size());
        words.push_back(static_cast<uint16_t>(g.advance << 8 | (g.points.size() + 1)));
        words.insert(words.end(), g.points.begin(), g.points.end());
    }
    return words;
}

// A whole file: header words 0, N as the words given (or `count` when not
// negative), the design height, the index and the words.
inline std::string dft_bytes(int height, const std::vector<uint16_t>& index,
                             const std::vector<uint16_t>& words, int64_t count = -1) {
    std::string bytes;
    auto put = [&](uint32_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    };
    const uint32_t n =
        count < 0 ? static_cast<uint32_t>(words.size()) : static_cast<uint32_t>(count);
    put(0);
    put(0);
    put(n & 0xFFFF);
    put(n >> 16);
    put(static_cast<uint32_t>(height));
    for (uint16_t i : index) put(i);
    for (uint16_t w : words) put(w);
    return bytes;
}

inline std::string dft_font(int height, const std::vector<test_glyph>& glyphs) {
    std::vector<uint16_t> index;
    std::vector<uint16_t> words = glyph_words(glyphs, index);
    return dft_bytes(height, index, words);
}
