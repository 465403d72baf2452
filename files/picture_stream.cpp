/*
 * Moves picture bytes between the readers and writers and either a DOS stream or a memory span.
 * Sources answer with a short count at the end of the data, while sinks answer true or false for
 * the whole request. The buffered source holds one block in front of another source and refills it
 * only once it is used up.
 */
#include "files/picture_stream.h"

#include <cstring>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_stream.h"

size_t stream_source::read(void* data, size_t count) {
    return dos_fread(data, 1, count, stream_);
}

bool pass_over(byte_source& source, uint32_t count) {
    uint8_t scratch[256];
    while (count > 0) {
        const size_t step = count < sizeof scratch ? count : sizeof scratch;
        if (source.read(scratch, step) != step) return false;
        count -= static_cast<uint32_t>(step);
    }
    return true;
}

bool stream_sink::write(const void* data, size_t count) {
    return dos_fwrite(data, 1, count, stream_) == count;
}

int32_t stream_sink::tell() {
    return dos_ftell(stream_);
}

bool stream_sink::seek(int32_t position) {
    return dos_fseek(stream_, position, dos_seek_start) == 0;
}

size_t memory_source::read(void* data, size_t count) {
    size_t left = size_ - position_;
    if (count > left) count = left;
    if (count > 0) std::memcpy(data, data_ + position_, count);
    position_ += count;
    return count;
}

bool memory_sink::write(const void* data, size_t count) {
    // All or nothing: a block that does not fit leaves the buffer and position alone. The
    // subtraction cannot wrap, since position_ stays within size_ and size_ within capacity_.
    if (count > capacity_ - position_) return false;
    if (count > 0) std::memcpy(data_ + position_, data, count);
    position_ += count;
    if (position_ > size_) size_ = position_;
    return true;
}

bool memory_sink::seek(int32_t position) {
    // Seeking past the written part is refused, so the buffer never gets a gap of unwritten bytes.
    if (position < 0 || static_cast<size_t>(position) > size_) return false;
    position_ = static_cast<size_t>(position);
    return true;
}

// Call only when position_ equals length_: bytes still held would be overwritten and lost.
bool buffered_source::refill() {
    position_ = 0;
    length_ = from_.read(block_.get(), block_bytes_);
    return length_ > 0;
}

size_t buffered_source::read(void* data, size_t count) {
    auto* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < count) {
        if (position_ == length_) {
            // A large read goes straight through once the block is used up.
            if (count - done >= block_bytes_) {
                size_t got = from_.read(out + done, count - done);
                return done + got;
            }
            if (!refill()) break;
        }
        size_t step = length_ - position_ < count - done ? length_ - position_ : count - done;
        std::memcpy(out + done, block_.get() + position_, step);
        position_ += step;
        done += step;
    }
    return done;
}
