// PNG pictures in memory, for the picture files: decoding any PNG through
// libpng into palette indexes (indexed files) or 8-bit red, green, blue and
// alpha, and encoding palette indexes as an indexed PNG of 1, 2, 4 or 8 bits
// through zlib in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr size_t png_signature_bytes = 8;

bool has_png_signature(const uint8_t* data, size_t size);

struct png_pixels {
    int width = 0;
    int height = 0;
    bool indexed = false;
    // Rows from the top: one index a pixel when indexed, else red, green,
    // blue and alpha (16-bit samples keep their high byte).
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;        // indexed: red, green, blue of each entry
    std::vector<uint8_t> palette_alpha;  // indexed: the tRNS alpha of the first entries
};

// False with libpng's reason for a file that is damaged, or larger than
// max_width x max_height; nothing is left allocated by libpng either way.
bool decode_png(const uint8_t* data, size_t size, int max_width, int max_height, png_pixels& out,
                std::string& error);

// The largest side the encoder takes: libpng's readers refuse larger ones.
inline constexpr int png_largest_side = 1000000;

// Fills `indexes` with row `y`'s width indexes, rows counted from the top;
// called once a row, in order, on the caller's thread.
using png_row_source = std::function<void(int y, uint8_t* indexes)>;

// An indexed PNG of 1, 2, 4 or 8 bits, unfiltered, its stream compressed on
// the machine's cores (the bytes do not depend on how many); each index is
// taken below 2^bit_depth; `palette` holds `colours` entries of red, green,
// blue, at most 2^bit_depth of them.
bool encode_indexed_png(int width, int height, int bit_depth, const png_row_source& rows,
                        const uint8_t* palette, int colours, std::vector<uint8_t>& out,
                        std::string& error);

// How many threads the encoder compresses on; 0 (the start) takes the
// machine's cores.
void set_png_encoder_threads(int threads);
