// Where picture files are read from and written to: a DOS stream or a span
// of memory, behind one small interface, so the readers and writers run on
// either.
#pragma once

#include <cstddef>
#include <cstdint>

struct dos_stream;

class byte_source {
public:
    virtual ~byte_source() = default;
    // The bytes read; fewer than asked at the end of the data.
    virtual size_t read(void* data, size_t count) = 0;
};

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
