// One zlib stream of a buffer, compressed on several threads: the buffer
// is cut into pieces of a fixed size, each compressed on its own, primed
// with the 32 KB before it as its dictionary so that it still finds its
// matches, and ended on a byte boundary by a sync flush. The pieces are
// joined in order and the stream's Adler-32 is combined from theirs, so
// that the bytes are the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Large enough that priming each piece with its dictionary costs little,
// small enough that a 2048 x 2048 picture keeps the cores busy.
inline constexpr size_t deflate_piece_bytes = size_t{128} << 10;

// Appends the stream to `out`. `threads` 0 takes the machine's cores; false
// when zlib or the memory failed (then `out` holds what it held).
bool deflate_in_pieces(const uint8_t* data, size_t size, int threads, std::vector<uint8_t>& out);

// The same while the caller still fills the buffer: the helpers start at
// once and each piece waits until the caller has said that its bytes are
// there, so that filling and compressing overlap.
class piece_deflater {
public:
    piece_deflater(const uint8_t* data, size_t size, int threads);
    ~piece_deflater();  // stops the helpers, finished or not
    piece_deflater(const piece_deflater&) = delete;
    piece_deflater& operator=(const piece_deflater&) = delete;

    // The first `bytes` of the buffer are final.
    void filled(size_t bytes);
    // Compresses what is left on this thread too, waits for the helpers and
    // appends the stream to `out`; false as deflate_in_pieces.
    bool finish(std::vector<uint8_t>& out);

private:
    struct job;
    std::unique_ptr<job> job_;
    size_t announced_ = 0;  // pieces the helpers were told of
};
