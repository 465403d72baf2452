// The code undo keeps a step's page change in: the XOR of a rectangle of
// the page before and after, run-length coded as a varint (count << 1 |
// run) followed by the run's one byte or the count literal bytes. Every
// greatest run of four or more equal bytes is a run; the bytes between
// runs are literal. Long runs of zeros, the parts that did not change,
// cost a few bytes each. The coder takes the XOR in order as stretches of
// bytes and of zeros, so that coding a large rectangle of which little
// changed costs what changed.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes in memory of their own that grow without being cleared first and
// give back the room they do not use.
class code_bytes {
public:
    code_bytes() = default;
    code_bytes(const code_bytes&) = delete;
    code_bytes& operator=(const code_bytes&) = delete;
    code_bytes(code_bytes&& other) noexcept { take(other); }
    code_bytes& operator=(code_bytes&& other) noexcept;
    ~code_bytes();

    const uint8_t* data() const { return data_; }
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }

    void clear() { size_ = 0; }
    // Room for `more` bytes past the end; the bytes held stay.
    void reserve_more(size_t more) {
        if (capacity_ - size_ < more) grow(size_ + more);
    }
    // Room for `total` bytes in all, in one block from the start.
    void reserve(size_t total) {
        if (capacity_ < total) grow(total);
    }
    void resize_within(size_t size) { size_ = size; }  // at most the capacity
    // Gives back the room past the end.
    void shrink_to_fit();

private:
    void grow(size_t wanted);
    void take(code_bytes& other) noexcept;

    uint8_t* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

// Codes a string of `size` bytes into `out`, given in order: bytes() and
// zeros() take its next stretches, finish() the zeros left to its end. A
// string whose length is known only at its end is begun with the most it
// may be and finished with its length.
// Bytes handed over need not outlive the call that hands them over.
class xor_coder {
public:
    xor_coder(size_t size, code_bytes& out);
    void bytes(const uint8_t* d, size_t n);
    void zeros(size_t n);
    void finish() { finish(size_); }
    void finish(size_t size);  // at least what was taken, at most the size begun with
    // Bytes of the string taken so far.
    size_t taken() const { return at_; }

private:
    void end_run();
    void literal(const uint8_t* d, size_t n, size_t at);
    void open_literal(size_t at);
    void end_literal();

    size_t size_, at_ = 0;
    code_bytes& out_;
    // The run of equal bytes that reaches the end of what was taken: not
    // yet known to be over, so neither coded as a run nor as literal bytes.
    uint8_t run_value_ = 0;
    size_t run_start_ = 0, run_length_ = 0;
    // The literal bytes being written: room for the longest count they may
    // have is kept before them, and taken back once their count is known.
    bool literal_open_ = false;
    size_t header_at_ = 0, header_room_ = 0;
};

// Whether the code fills a string of n bytes exactly.
bool xor_code_fills(const uint8_t* code, size_t code_size, size_t n);

// XORs the string of a code that fills it into its stretches, given in
// order: into() takes the next n bytes.
class xor_decoder {
public:
    xor_decoder(const uint8_t* code, size_t code_size) : code_(code), size_(code_size) {}
    void into(uint8_t* out, size_t n);

private:
    const uint8_t* code_;
    size_t size_, at_ = 0;
    // The token in hand: its bytes not yet given, whether a run, and its
    // byte or its next literal byte.
    size_t left_ = 0, bytes_at_ = 0;
    bool run_ = false;
};

// XORs the decoded bytes into `out`; false, and `out` as it was, if the
// code does not fill it exactly.
bool decode_xor(const uint8_t* code, size_t code_size, uint8_t* out, size_t n);
