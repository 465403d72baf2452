/*
 * Lets a drawing import read a DOS stream or a span of memory in the same way; for a named file it
 * opens the stream, lends it to the import's reader and closes it whatever the reader answers.
 */
#include "imports/import_source.h"

#include <cstring>

#include "files/file_commands.h"
#include "files/picture_writer.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_stream.h"

size_t import_stream_source::read(void* data, size_t count) {
    return dos_fread(data, 1, count, stream_);
}

bool import_stream_source::seek(int32_t position) {
    return dos_fseek(stream_, position, dos_seek_start) == 0;
}

size_t import_memory_source::read(void* data, size_t count) {
    // Cannot wrap: read and seek both keep position_ at or below size_.
    const size_t left = size_ - position_;
    if (count > left) count = left;
    // An empty span may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) std::memcpy(data, data_ + position_, count);
    position_ += count;
    return count;
}

bool import_memory_source::seek(int32_t position) {
    if (position < 0 || static_cast<size_t>(position) > size_) return false;
    position_ = static_cast<size_t>(position);
    return true;
}

bool import_file(const char* name, const char* extension, bool (*read)(import_source&)) {
    char full[file_name_bytes] = {};
    std::memcpy(full, name, strnlen(name, sizeof full - 1));
    add_default_extension(full, extension, sizeof full);
    dos_stream* stream = dos_fopen(full, "rb", dos_stream_buffer_max);
    if (stream == nullptr) return false;
    import_stream_source source(stream);
    const bool known = read(source);
    dos_fclose(stream);
    return known;
}
