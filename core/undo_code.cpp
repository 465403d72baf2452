#include "core/undo_code.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Eight bytes as one word, the first byte lowest, whatever the machine's
// byte order.
uint64_t load_word(const uint8_t* d) {
    uint64_t w = 0;
    std::memcpy(&w, d, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

constexpr uint64_t low_bits = 0x7F7F7F7F7F7F7F7Fu;
constexpr uint64_t every_byte = 0x0101010101010101u;

// The top bit of each byte of w that is zero, and no other bit.
uint64_t zero_bytes(uint64_t w) {
    return ~(((w & low_bits) + low_bits) | w | low_bits);
}

// The end of the bytes from k on that are `value`.
size_t same_from(const uint8_t* d, size_t k, size_t n, uint8_t value) {
    const uint64_t same = value * every_byte;
    for (; k + 8 <= n; k += 8)
        if (uint64_t x = load_word(d + k) ^ same; x != 0)
            return k + static_cast<size_t>(std::countr_zero(x)) / 8;
    while (k < n && d[k] == value) ++k;
    return k;
}

// The first place from k on where four equal bytes start, n if none.
size_t four_from(const uint8_t* d, size_t k, size_t n) {
    // Byte i of the OR is zero where byte i equals the three after it.
    for (; k + 11 <= n; k += 8) {
        const uint64_t a = load_word(d + k);
        const uint64_t y =
            (a ^ load_word(d + k + 1)) | (a ^ load_word(d + k + 2)) | (a ^ load_word(d + k + 3));
        if (uint64_t z = zero_bytes(y); z != 0)
            return k + static_cast<size_t>(std::countr_zero(z)) / 8;
    }
    for (; k + 4 <= n; ++k)
        if (d[k] == d[k + 1] && d[k] == d[k + 2] && d[k] == d[k + 3]) return k;
    return n;
}

size_t varint_size(size_t v) {
    size_t n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

uint8_t* put_varint(uint8_t* out, size_t v) {
    for (; v >= 0x80; v >>= 7) *out++ = static_cast<uint8_t>(v | 0x80);
    *out++ = static_cast<uint8_t>(v);
    return out;
}

// out[0 .. n - 1] ^= with[0 .. n - 1], eight bytes at a time.
void xor_into(uint8_t* out, const uint8_t* with, size_t n) {
    size_t k = 0;
    for (uint64_t a = 0, b = 0; k + 8 <= n; k += 8) {
        std::memcpy(&a, out + k, 8);
        std::memcpy(&b, with + k, 8);
        a ^= b;
        std::memcpy(out + k, &a, 8);
    }
    for (; k < n; ++k) out[k] ^= with[k];
}

void xor_byte_into(uint8_t* out, uint8_t b, size_t n) {
    size_t k = 0;
    for (uint64_t a = 0, same = b * every_byte; k + 8 <= n; k += 8) {
        std::memcpy(&a, out + k, 8);
        a ^= same;
        std::memcpy(out + k, &a, 8);
    }
    for (; k < n; ++k) out[k] ^= b;
}

}  // namespace

code_bytes& code_bytes::operator=(code_bytes&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        take(other);
    }
    return *this;
}

code_bytes::~code_bytes() {
    std::free(data_);
}

void code_bytes::take(code_bytes& other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
}

void code_bytes::grow(size_t wanted) {
    // Large blocks are moved by the system without a copy; the room taken
    // costs nothing until it is written.
    const size_t capacity = wanted > 2 * capacity_ ? wanted : 2 * capacity_;
    void* d = std::realloc(data_, capacity);
    if (d == nullptr) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(d);
    capacity_ = capacity;
}

void code_bytes::shrink_to_fit() {
    if (size_ == capacity_) return;
    if (size_ == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        return;
    }
    // Without memory to move to, the room stays.
    if (void* d = std::realloc(data_, size_)) {
        data_ = static_cast<uint8_t*>(d);
        capacity_ = size_;
    }
}

xor_coder::xor_coder(size_t size, code_bytes& out) : size_(size), out_(out) {
    // The code is at most the string and a little: a run costs no more
    // than its bytes, literal bytes one or two more each time before a run.
    out.clear();
    out.reserve(size + size / 512 + 64);
}

void xor_coder::zeros(size_t n) {
    if (n == 0) return;
    if (run_length_ > 0 && run_value_ != 0) end_run();
    if (run_length_ == 0) {
        run_value_ = 0;
        run_start_ = at_;
    }
    run_length_ += n;
    at_ += n;
}

void xor_coder::bytes(const uint8_t* d, size_t n) {
    if (n == 0) return;
    size_t k = 0;
    // The run open before these bytes goes on while they hold its byte.
    if (run_length_ > 0) {
        k = same_from(d, 0, n, run_value_);
        run_length_ += k;
        if (k == n) {
            at_ += n;
            return;
        }
        end_run();
    }
    // Here a run starts at k: the byte before it, if any, differs.
    for (;;) {
        const size_t p = four_from(d, k, n);
        if (p == n) {
            // The last run of the bytes stays open: what follows may lengthen it.
            size_t t = n - 1;
            while (t > k && d[t - 1] == d[n - 1]) --t;
            literal(d + k, t - k, at_ + k);
            run_value_ = d[n - 1];
            run_start_ = at_ + t;
            run_length_ = n - t;
            break;
        }
        literal(d + k, p - k, at_ + k);
        const size_t e = same_from(d, p + 4, n, d[p]);
        run_value_ = d[p];
        run_start_ = at_ + p;
        run_length_ = e - p;
        if (e == n) break;
        end_run();
        k = e;
    }
    at_ += n;
}

void xor_coder::finish(size_t size) {
    zeros(size - at_);
    end_run();
    end_literal();
}

void xor_coder::end_run() {
    if (run_length_ >= 4) {
        end_literal();
        out_.reserve_more(11);
        uint8_t* o = put_varint(out_.data() + out_.size(), run_length_ << 1 | 1);
        *o++ = run_value_;
        out_.resize_within(static_cast<size_t>(o - out_.data()));
    } else if (run_length_ > 0) {
        if (!literal_open_) open_literal(run_start_);
        out_.reserve_more(run_length_);
        std::memset(out_.data() + out_.size(), run_value_, run_length_);
        out_.resize_within(out_.size() + run_length_);
    }
    run_length_ = 0;
}

void xor_coder::literal(const uint8_t* d, size_t n, size_t at) {
    if (n == 0) return;
    if (!literal_open_) open_literal(at);
    out_.reserve_more(n);
    std::memcpy(out_.data() + out_.size(), d, n);
    out_.resize_within(out_.size() + n);
}

void xor_coder::open_literal(size_t at) {
    // The literal bytes from `at` on are at most the rest of the string.
    header_room_ = varint_size((size_ - at) << 1);
    out_.reserve_more(header_room_);
    header_at_ = out_.size();
    out_.resize_within(header_at_ + header_room_);
    literal_open_ = true;
}

void xor_coder::end_literal() {
    if (!literal_open_) return;
    literal_open_ = false;
    const size_t first = header_at_ + header_room_, count = out_.size() - first;
    const size_t header = varint_size(count << 1);
    uint8_t* h = out_.data() + header_at_;
    if (header < header_room_) {
        std::memmove(h + header, h + header_room_, count);
        out_.resize_within(out_.size() - (header_room_ - header));
    }
    put_varint(h, count << 1);
}

namespace {

// The token at `at`, which moves past it; false when the code ends inside it.
bool read_token(const uint8_t* code, size_t code_size, size_t& at, size_t& count, bool& run,
                size_t& bytes_at) {
    size_t v = 0;
    for (int shift = 0; at < code_size && shift < 64; shift += 7) {
        uint8_t b = code[at++];
        v |= static_cast<size_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    count = v >> 1;
    run = (v & 1) != 0;
    bytes_at = at;
    if (run) {
        if (at >= code_size) return false;
        ++at;
    } else {
        if (count > code_size - at) return false;
        at += count;
    }
    return true;
}

}  // namespace

bool xor_code_fills(const uint8_t* code, size_t code_size, size_t n) {
    size_t at = 0, done = 0;
    while (at < code_size) {
        size_t count = 0, bytes_at = 0;
        bool run = false;
        if (!read_token(code, code_size, at, count, run, bytes_at) || count > n - done)
            return false;
        done += count;
    }
    return done == n;
}

void xor_decoder::into(uint8_t* out, size_t n) {
    while (n > 0) {
        if (left_ == 0) {
            read_token(code_, size_, at_, left_, run_, bytes_at_);
            continue;
        }
        const size_t k = left_ < n ? left_ : n;
        if (!run_) {
            xor_into(out, code_ + bytes_at_, k);
            bytes_at_ += k;
        } else if (const uint8_t b = code_[bytes_at_]; b != 0) {
            // A run of zeros, what did not change, leaves the bytes as they are.
            xor_byte_into(out, b, k);
        }
        out += k;
        n -= k;
        left_ -= k;
    }
}

bool decode_xor(const uint8_t* code, size_t code_size, uint8_t* out, size_t n) {
    if (!xor_code_fills(code, code_size, n)) return false;
    xor_decoder(code, code_size).into(out, n);
    return true;
}
