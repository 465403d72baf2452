// The PNG files of the structure-aware fuzz entry point, built from the
// fuzz bytes with every chunk's CRC right and the image data a right zlib
// stream (stored deflate blocks). The first byte gives the shape (bit 0
// interlaced, 1 gAMA, 2 tEXt, 3 palette left out of an indexed picture or
// given to a true colour one, 4 tRNS, 5 an unknown ancillary chunk, 7 near
// the largest size and 6 then tall rather than wide, 6 alone filter bytes
// of any value rather than the five valid ones), then the colour type,
// the depth, the size, the chunks' contents, how the stream is split, and
// the rows with their filter bytes; zeros once the bytes run out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/png_pictures.h"

// The building of the file is not what is fuzzed: its branches are left
// out of the coverage, so that the count is the reader's alone, and it
// runs without the comparison tracing that would slow it down.
#if defined(__clang__)
#define NOT_FUZZED __attribute__((no_sanitize("coverage")))
#else
#define NOT_FUZZED
#endif

namespace png_builder {

using bytes = std::vector<uint8_t>;

// The fuzz bytes, taken from the front; zeros once they are used up.
class byte_taker {
public:
    byte_taker(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    NOT_FUZZED uint8_t take() { return at_ < size_ ? data_[at_++] : 0; }
    NOT_FUZZED uint16_t take16() {
        const uint8_t high = take();
        return static_cast<uint16_t>(high << 8 | take());
    }
    NOT_FUZZED void take(uint8_t* out, size_t n) {
        const size_t have = at_ < size_ ? size_ - at_ : 0;
        const size_t k = n < have ? n : have;
        if (k > 0) std::memcpy(out, data_ + at_, k);
        if (n > k) std::memset(out + k, 0, n - k);
        at_ += k;
    }
    NOT_FUZZED bytes take(size_t n) {
        bytes b(n);
        take(b.data(), n);
        return b;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

NOT_FUZZED inline uint32_t crc32(const uint8_t* p, size_t n, uint32_t c) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = (v >> 1) ^ (0xEDB88320u & (0u - (v & 1u)));
            t[i] = v;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

NOT_FUZZED inline void put_be32(bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

NOT_FUZZED inline void put_chunk(bytes& png, const char* type, const uint8_t* data, size_t n) {
    put_be32(png, static_cast<uint32_t>(n));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    if (n > 0) png.insert(png.end(), data, data + n);
    put_be32(png, crc32(png.data() + start, 4 + n, 0xFFFFFFFFu) ^ 0xFFFFFFFFu);
}

NOT_FUZZED inline void put_chunk(bytes& png, const char* type, const bytes& data) {
    put_chunk(png, type, data.data(), data.size());
}

// A zlib stream of stored deflate blocks of at most `block` bytes each.
NOT_FUZZED inline bytes zlib_stored(const bytes& raw, size_t block) {
    bytes z = {0x78, 0x01};
    z.reserve(raw.size() + 5 * (raw.size() / block + 1) + 6);
    size_t at = 0;
    do {
        const size_t n = raw.size() - at < block ? raw.size() - at : block;
        const bool last = at + n == raw.size();
        const uint8_t head[5] = {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(n),
                                 static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                                 static_cast<uint8_t>(~n >> 8)};
        const size_t end = z.size();
        z.resize(end + 5 + n);
        std::memcpy(z.data() + end, head, 5);
        if (n > 0) std::memcpy(z.data() + end + 5, raw.data() + at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < raw.size();) {
        // 5552 bytes at most between reductions keep the sums within 32 bits.
        const size_t end = raw.size() - i < 5552 ? raw.size() : i + 5552;
        for (; i < end; ++i) {
            a += raw[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    put_be32(z, b << 16 | a);
    return z;
}

struct image_header {
    uint32_t width = 1, height = 1;
    uint8_t depth = 8, colour_type = 0, interlace = 0;
};

NOT_FUZZED inline int channels(uint8_t colour_type) {
    switch (colour_type) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// The rows as the decoder expects them: a filter byte and the row's bytes,
// pass after pass when interlaced.
NOT_FUZZED inline bytes raw_rows(const image_header& h, byte_taker& in, bool any_filter) {
    struct pass {
        uint32_t x0, y0, dx, dy;
    };
    static constexpr pass whole[] = {{0, 0, 1, 1}};
    static constexpr pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const pass* passes = h.interlace ? adam7 : whole;
    const int count = h.interlace ? 7 : 1;
    const uint32_t bits = static_cast<uint32_t>(channels(h.colour_type)) * h.depth;
    bytes raw;
    // A picture the reader refuses at its header gets no rows worth building.
    if (h.width > png_max_width || h.height > png_max_height) return bytes(16, 0);
    for (int p = 0; p < count; ++p) {
        const pass& s = passes[p];
        const uint32_t w = h.width > s.x0 ? (h.width - s.x0 + s.dx - 1) / s.dx : 0;
        const uint32_t rows = h.height > s.y0 ? (h.height - s.y0 + s.dy - 1) / s.dy : 0;
        if (w == 0) continue;
        const size_t row_bytes = (static_cast<size_t>(w) * bits + 7) / 8;
        size_t at = raw.size();
        raw.resize(at + rows * (1 + row_bytes));
        for (uint32_t y = 0; y < rows; ++y, at += 1 + row_bytes) {
            in.take(raw.data() + at, 1 + row_bytes);
            if (!any_filter) raw[at] = static_cast<uint8_t>(raw[at] % 5);
        }
    }
    return raw;
}

NOT_FUZZED inline bytes build_png(byte_taker& in) {
    const uint8_t shape = in.take();
    image_header h;
    static constexpr uint8_t colour_types[] = {0, 2, 3, 4, 6};
    h.colour_type = colour_types[in.take() % 5];
    static constexpr uint8_t grey_depths[] = {1, 2, 4, 8, 16};
    static constexpr uint8_t index_depths[] = {1, 2, 4, 8};
    const uint8_t pick = in.take();
    if (h.colour_type == 0)
        h.depth = grey_depths[pick % 5];
    else if (h.colour_type == 3)
        h.depth = index_depths[pick % 4];
    else
        h.depth = pick % 2 ? 16 : 8;
    if (shape & 0x80) {
        // Near the largest size the reader takes, one way or the other.
        h.width = 1 + in.take16() % 2100u;
        h.height = 1 + in.take() % 3u;
        if (shape & 0x40) {
            const uint32_t t = h.width;
            h.width = h.height;
            h.height = t * 4;
        }
    } else {
        h.width = 1 + in.take() % 64u;
        h.height = 1 + in.take() % 64u;
    }
    h.interlace = shape & 1;

    bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes ihdr;
    put_be32(ihdr, h.width);
    put_be32(ihdr, h.height);
    ihdr.insert(ihdr.end(), {h.depth, h.colour_type, 0, 0, h.interlace});
    put_chunk(png, "IHDR", ihdr);
    if (shape & 2) put_chunk(png, "gAMA", in.take(4));
    if (shape & 4) put_chunk(png, "tEXt", bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'z', 'p'});

    // Indexed pictures need a palette (left out now and then); true colour
    // ones may suggest one.
    const bool palette = h.colour_type == 3 ? (shape & 8) == 0 : (shape & 8) != 0;
    size_t entries = 0;
    if (palette && (h.colour_type & 2)) {
        entries = 1 + in.take() % 256u;
        put_chunk(png, "PLTE", in.take(3 * entries));
    }
    if (shape & 0x10) {
        if (h.colour_type == 3)
            put_chunk(png, "tRNS", in.take(in.take() % (entries + 1)));
        else if (h.colour_type == 0)
            put_chunk(png, "tRNS", in.take(2));
        else if (h.colour_type == 2)
            put_chunk(png, "tRNS", in.take(6));
    }
    if (shape & 0x20) put_chunk(png, "fuZz", in.take(in.take() % 8u));

    const uint8_t split = in.take();
    const bytes raw = raw_rows(h, in, (shape & 0xC0) == 0x40);
    const bytes z = zlib_stored(raw, 1 + static_cast<size_t>(split & 0x3F) * 997);
    // One IDAT, or the stream split across several.
    const size_t piece = split & 0x40 ? 1 + static_cast<size_t>(in.take()) * 7 : z.size();
    for (size_t at = 0; at < z.size(); at += piece) {
        const size_t n = z.size() - at < piece ? z.size() - at : piece;
        put_chunk(png, "IDAT", z.data() + at, n);
    }
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace png_builder
