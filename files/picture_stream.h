// Where picture files are read from and written to: a DOS stream or a span
// of memory, behind one small interface, so the readers and writers run on
// either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct dos_stream;

class byte_source {
public:
    virtual ~byte_source() = default;
    // The bytes read; fewer than asked at the end of the data.
    virtual size_t read(void* data, size_t count) = 0;
};

// Reads `count` bytes and drops them; false when the data ends first.
bool pass_over(byte_source& source, uint32_t count);

class byte_sink {
public:
    virtual ~byte_sink() = default;
    virtual bool write(const void* data, size_t count) = 0;
    virtual int32_t tell() = 0;
    virtual bool seek(int32_t position) = 0;
};

class stream_source final : public byte_source {
public:
    explicit stream_source(dos_stream* stream) : stream_(stream) {}
    size_t read(void* data, size_t count) override;

private:
    dos_stream* stream_;
};

class stream_sink final : public byte_sink {
public:
    explicit stream_sink(dos_stream* stream) : stream_(stream) {}
    bool write(const void* data, size_t count) override;
    int32_t tell() override;
    bool seek(int32_t position) override;

private:
    dos_stream* stream_;
};

class memory_source final : public byte_source {
public:
    memory_source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t read(void* data, size_t count) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Reads another source ahead in blocks, so that a reader taking a byte at
// a time makes no call for each; for a source that one reader reads alone.
class buffered_source final : public byte_source {
public:
    explicit buffered_source(byte_source& from, size_t block_bytes = 8192)
        : from_(from), block_(new uint8_t[block_bytes]), block_bytes_(block_bytes) {}
    size_t read(void* data, size_t count) override;
    // The next byte; false at the end of the data.
    bool take(uint8_t& byte) {
        if (position_ == length_ && !refill()) return false;
        byte = block_[position_++];
        return true;
    }
    // The bytes read ahead and not yet taken, and taking `count` of them.
    const uint8_t* ahead(size_t& available) const {
        available = length_ - position_;
        return block_.get() + position_;
    }
    void skip(size_t count) { position_ += count; }

private:
    bool refill();
    byte_source& from_;
    std::unique_ptr<uint8_t[]> block_;
    size_t block_bytes_;
    size_t position_ = 0;
    size_t length_ = 0;
};

// Writes into the caller's buffer; a write past its capacity fails.
class memory_sink final : public byte_sink {
public:
    memory_sink(uint8_t* data, size_t capacity) : data_(data), capacity_(capacity) {}
    bool write(const void* data, size_t count) override;
    int32_t tell() override { return static_cast<int32_t>(position_); }
    bool seek(int32_t position) override;
    // The bytes written, up to the furthest position reached.
    size_t size() const { return size_; }

private:
    uint8_t* data_;
    size_t capacity_;
    size_t position_ = 0;
    size_t size_ = 0;
};
