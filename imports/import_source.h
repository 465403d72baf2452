// Where the drawing imports read from: a DOS stream or a span of memory,
// readable twice over, since both imports measure the drawing in a first
// pass and draw it in a second.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/picture_stream.h"

struct dos_stream;

class import_source : public byte_source {
public:
    // Back to a byte offset from the start; false when that fails.
    virtual bool seek(int32_t position) = 0;

    // Reads exactly `count` bytes, or reports the end of the data.
    bool read_all(void* data, size_t count) { return read(data, count) == count; }
    // Passes over `count` bytes; false when the data ends first.
    bool skip(uint32_t count) { return pass_over(*this, count); }
};

class import_stream_source final : public import_source {
public:
    explicit import_stream_source(dos_stream* stream) : stream_(stream) {}
    size_t read(void* data, size_t count) override;
    bool seek(int32_t position) override;

private:
    dos_stream* stream_;
};

class import_memory_source final : public import_source {
public:
    import_memory_source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t read(void* data, size_t count) override;
    bool seek(int32_t position) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Opens `name`, with `extension` added when it has none, and hands the
// stream to `read`; nothing is reported when the file cannot be opened.
// False when it could not be opened or `read` did not know it.
bool import_file(const char* name, const char* extension, bool (*read)(import_source&));
