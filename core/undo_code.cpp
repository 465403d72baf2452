#include "core/undo_code.h"

#include <algorithm>
#include <cstring>

size_t sparse_bytes::piece_after(size_t k) const {
    auto ends_by = [k](const piece& p) { return p.at + p.length <= k; };
    // The coder goes forward through the string: a few steps on from the
    // last piece found, else a search.
    size_t p = hint_;
    if (p > pieces_.size() || (p > 0 && !ends_by(pieces_[p - 1]))) p = 0;
    for (int tries = 0; p < pieces_.size() && ends_by(pieces_[p]); ++p)
        if (++tries == 4) {
            p = static_cast<size_t>(
                std::partition_point(pieces_.begin() + static_cast<std::ptrdiff_t>(p),
                                     pieces_.end(), ends_by) -
                pieces_.begin());
            break;
        }
    hint_ = p;
    return p;
}

size_t sparse_bytes::longer_run_from(size_t i, size_t p, uint8_t& value) const {
    const bool inside = p < pieces_.size() && pieces_[p].at <= i;
    value = inside ? data_[pieces_[p].from + (i - pieces_[p].at)] : 0;
    size_t k = i;
    const uint64_t same = value * 0x0101010101010101u;
    for (size_t q = p; k < size_;) {
        if (q == pieces_.size() || pieces_[q].at > k) {
            // Zeros up to the next piece.
            if (value != 0) return k;
            k = q == pieces_.size() ? size_ : pieces_[q].at;
            continue;
        }
        // Within a piece, eight bytes at a time where they are all the same.
        const size_t at = pieces_[q].at, end = at + pieces_[q].length;
        const uint8_t* d = data_ + pieces_[q].from;
        for (uint64_t w = 0; k + 8 <= end; k += 8) {
            std::memcpy(&w, d + (k - at), 8);
            if (w != same) break;
        }
        while (k < end && d[k - at] == value) ++k;
        if (k < end) return k;
        ++q;
    }
    return size_;
}

void sparse_bytes::append(size_t from, size_t to, std::vector<uint8_t>& out) const {
    for (size_t p = piece_after(from), k = from; k < to;) {
        size_t next = p == pieces_.size() ? to : std::min(to, pieces_[p].at);
        if (k < next) {
            out.insert(out.end(), next - k, uint8_t{0});
            k = next;
            continue;
        }
        const piece& c = pieces_[p++];
        const size_t end = std::min(to, c.at + c.length);
        const uint8_t* d = data_ + c.from;
        out.insert(out.end(), d + (k - c.at), d + (end - c.at));
        k = end;
    }
}

namespace {

void put_varint(std::vector<uint8_t>& out, size_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

void encode_xor(const sparse_bytes& bytes, std::vector<uint8_t>& out) {
    const size_t n = bytes.size();
    size_t literal = 0, i = 0;
    auto flush = [&](size_t end) {
        if (end > literal) {
            put_varint(out, (end - literal) << 1);
            bytes.append(literal, end, out);
        }
    };
    // Runs of four or more become runs; shorter ones join the literal bytes.
    for (size_t p = 0; i < n;) {
        uint8_t value = 0;
        size_t j = bytes.run_from(i, p, value);
        if (j - i >= 4) {
            flush(i);
            put_varint(out, (j - i) << 1 | 1);
            out.push_back(value);
            literal = j;
        }
        i = j;
    }
    flush(n);
}

bool decode_xor(const std::vector<uint8_t>& code, uint8_t* out, size_t n) {
    size_t at = 0, done = 0;
    while (at < code.size()) {
        size_t v = 0;
        for (int shift = 0; at < code.size() && shift < 64; shift += 7) {
            uint8_t b = code[at++];
            v |= static_cast<size_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        size_t count = v >> 1;
        if (count > n - done) return false;
        if (v & 1) {
            if (at >= code.size()) return false;
            uint8_t b = code[at++];
            for (size_t k = 0; k < count; ++k) out[done + k] ^= b;
        } else {
            if (count > code.size() - at) return false;
            for (size_t k = 0; k < count; ++k) out[done + k] ^= code[at + k];
            at += count;
        }
        done += count;
    }
    return done == n;
}
