// The code undo keeps a step's page change in: the XOR of a rectangle of
// the page before and after, run-length coded as a varint (count << 1 |
// run) followed by the run's one byte or the count literal bytes. Long runs
// of zeros, the parts that did not change, cost a few bytes each. The XOR
// is held as the pieces that may not be zero, so that coding a large
// rectangle of which little changed costs what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A byte string of `size` bytes, zero but for its pieces, whose bytes are
// held in `data`, which outlives it.
class sparse_bytes {
public:
    sparse_bytes(size_t size, const uint8_t* data) : size_(size), data_(data) {}
    // A piece of `length` bytes at `at`, data[from .. from + length - 1]; it
    // starts at or after the end of the piece added before it and ends
    // within the string.
    void add(size_t at, size_t length, size_t from) { pieces_.push_back({at, length, from}); }

    size_t size() const { return size_; }
    // The run of equal bytes that starts at i: its end, and its byte. `p`
    // is the first piece that ends after i; the coder goes forward through
    // the string, and moves it on from one run to the next.
    size_t run_from(size_t i, size_t& p, uint8_t& value) const {
        // Runs of fewer than four inside a piece, the usual ones where bytes
        // changed, are found here at once.
        while (p < pieces_.size() && pieces_[p].at + pieces_[p].length <= i) ++p;
        if (p < pieces_.size() && pieces_[p].at <= i) {
            const piece& c = pieces_[p];
            const uint8_t* d = data_ + c.from;
            const size_t end = c.at + c.length < i + 4 ? c.at + c.length : i + 4;
            value = d[i - c.at];
            size_t k = i + 1;
            while (k < end && d[k - c.at] == value) ++k;
            if (k < end) return k;
        }
        return longer_run_from(i, p, value);
    }
    // Bytes from .. to - 1 onto `out`.
    void append(size_t from, size_t to, std::vector<uint8_t>& out) const;

private:
    struct piece {
        size_t at, length, from;  // place in the string, length, start in data
    };
    size_t longer_run_from(size_t i, size_t p, uint8_t& value) const;
    // The first piece that ends after k.
    size_t piece_after(size_t k) const;

    size_t size_;
    std::vector<piece> pieces_;
    const uint8_t* data_;
    mutable size_t hint_ = 0;  // the piece last found
};

void encode_xor(const sparse_bytes& bytes, std::vector<uint8_t>& out);
// XORs the decoded bytes into `out`; false if the code does not fill it exactly.
bool decode_xor(const std::vector<uint8_t>& code, uint8_t* out, size_t n);
