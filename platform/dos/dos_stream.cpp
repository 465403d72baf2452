/*
 * Buffered streams over DOS handles, taken from a fixed pool. A stream has one buffer for both
 * directions: begin switches between reading and writing, and settle first writes waiting bytes or
 * seeks back over unread ones, so the handle agrees with what the caller has seen. Text streams go
 * byte by byte through read_char and write_char, which translate line ends and stop at Ctrl-Z,
 * while binary reads and writes copy whole blocks. Public calls check the pointer with valid
 * before they touch the stream.
 */
#include "platform/dos/dos_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/dos/dos_files.h"

namespace {

constexpr int ctrl_z = 0x1A;

enum class direction { idle, reading, writing };

}  // namespace

// While reading, position <= length <= capacity, and the bytes from position to length are read
// ahead. While writing, length counts the waiting bytes and position stays 0. An idle stream has
// both at 0.
struct dos_stream {
    bool in_use;
    bool can_read;
    bool can_write;
    bool text;
    // Set when a read meets the end, cleared by dos_fseek.
    bool at_end;
    // Stays set until the slot is taken for a new stream; seeking does not clear it.
    bool failed;
    direction state;
    int handle;
    int32_t capacity;
    int32_t position;  // next byte to read in buffer
    int32_t length;    // bytes read into buffer, or waiting to be written
    unsigned char buffer[dos_stream_buffer_max];
};

namespace {

dos_stream pool[dos_stream_count];

// Compares addresses only, so a null or foreign pointer is refused without being read.
bool valid(const dos_stream* stream) {
    for (const dos_stream& s : pool) {
        if (&s == stream) return s.in_use;
    }
    return false;
}

bool write_out(dos_stream* s) {
    const int32_t waiting = s->length;
    // Emptied before the write, so bytes that failed are dropped and not written again by a later
    // flush or close.
    s->length = 0;
    if (waiting == 0) return true;
    if (dos_write(s->handle, s->buffer, waiting) != waiting) {
        s->failed = true;
        return false;
    }
    return true;
}

// Gives back the bytes read ahead, so the handle stands where the reader does.
bool drop_read_ahead(dos_stream* s) {
    const int32_t ahead = s->length - s->position;
    s->position = 0;
    s->length = 0;
    if (ahead == 0) return true;
    // With 512 bytes read and 100 consumed, the handle moves back by 412. The count is in file
    // bytes, so a "\r\n" handed over as one character still counts as two.
    if (dos_seek(s->handle, -ahead, dos_seek_current) < 0) {
        s->failed = true;
        return false;
    }
    return true;
}

// Leaves the stream idle even on failure, so the failed step is not repeated.
bool settle(dos_stream* s) {
    bool ok = true;
    if (s->state == direction::writing) ok = write_out(s);
    if (s->state == direction::reading) ok = drop_read_ahead(s);
    s->state = direction::idle;
    return ok;
}

// Makes the stream ready for one direction; both reading and writing functions call it before
// touching the buffer. Asking for a direction the mode does not allow marks the stream failed.
bool begin(dos_stream* s, direction wanted) {
    if (s->state == wanted) return true;
    if ((wanted == direction::reading && !s->can_read) ||
        (wanted == direction::writing && !s->can_write)) {
        s->failed = true;
        return false;
    }
    if (!settle(s)) return false;
    s->state = wanted;
    s->position = 0;
    s->length = 0;
    return true;
}

// Call only when the buffer is used up, as it overwrites it. False means either the end of the
// file or an error; `failed` tells them apart.
bool fill(dos_stream* s) {
    const int32_t got = dos_read(s->handle, s->buffer, s->capacity);
    if (got < 0) {
        s->failed = true;
        return false;
    }
    s->position = 0;
    s->length = got;
    return got > 0;
}

int next_byte(dos_stream* s) {
    if (s->position == s->length && !fill(s)) return dos_eof;
    // The buffer is unsigned, so data bytes come back as 0 to 255.
    return s->buffer[s->position++];
}

// The next character as the caller should see it. In text mode "\r\n" becomes "\n", a lone "\r" is
// passed on, and Ctrl-Z ends the file.
int read_char(dos_stream* s) {
    if (!begin(s, direction::reading)) return dos_eof;
    const int c = next_byte(s);
    if (c == dos_eof) {
        s->at_end = !s->failed;
        return dos_eof;
    }
    if (!s->text) return c;
    if (c == ctrl_z) {
        // Left unread, so the file keeps ending here.
        --s->position;
        // With position back on the Ctrl-Z, each further read ends here again, and a switch to
        // writing starts by overwriting it.
        s->at_end = true;
        return dos_eof;
    }
    if (c == '\r') {
        // The "\r" may be the last byte in the buffer. It is already held in c, so refilling is
        // harmless, and with nothing after it the "\r" stands alone.
        if (s->position == s->length && !fill(s)) return '\r';
        if (s->buffer[s->position] == '\n') {
            ++s->position;
            return '\n';
        }
    }
    return c;
}

// A full buffer is written only when another byte needs the room, so the last bytes wait for a
// flush, seek or close.
bool put_byte(dos_stream* s, unsigned char byte) {
    if (s->length == s->capacity && !write_out(s)) return false;
    s->buffer[s->length++] = byte;
    return true;
}

bool write_char(dos_stream* s, unsigned char c) {
    if (!begin(s, direction::writing)) return false;
    // "A\n" puts three bytes in the buffer: "A", "\r" and "\n".
    if (s->text && c == '\n' && !put_byte(s, '\r')) return false;
    return put_byte(s, c);
}

// Accepts "r" or "w" followed by "+", "b", "t" and "x" in any order, each at most once. "r+b"
// reads and writes binary; "rx" and "wbt" are refused. Without a "b" the stream is text.
bool parse_mode(const char* mode, bool* reading, bool* plus, bool* text, bool* exclusive) {
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w')) return false;
    *reading = mode[0] == 'r';
    *plus = false;
    *exclusive = false;
    bool binary = false;
    bool text_letter = false;
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        bool* seen = *c == '+'   ? plus
                     : *c == 'b' ? &binary
                     : *c == 't' ? &text_letter
                     : *c == 'x' ? exclusive
                                 : nullptr;
        // An unknown letter has no flag, and a repeated one finds its flag already set.
        if (seen == nullptr || *seen) return false;
        *seen = true;
    }
    if ((binary && text_letter) || (*exclusive && *reading)) return false;
    *text = !binary;
    return true;
}

dos_stream* free_stream() {
    for (dos_stream& candidate : pool) {
        if (!candidate.in_use) return &candidate;
    }
    return nullptr;
}

// A stream of the pool taken for an open handle.
void take_stream(dos_stream* s, int handle, bool can_read, bool can_write, bool text,
                 int32_t buffer_size) {
    s->in_use = true;
    s->can_read = can_read;
    s->can_write = can_write;
    s->text = text;
    s->at_end = false;
    s->failed = false;
    s->state = direction::idle;
    s->handle = handle;
    // Zero or less asks for the default size, and larger requests are cut to the array's size.
    s->capacity = buffer_size <= 0                      ? dos_stream_buffer_default
                  : buffer_size > dos_stream_buffer_max ? dos_stream_buffer_max
                                                        : buffer_size;
    s->position = 0;
    s->length = 0;
}

}  // namespace

int dos_streams_open() {
    int open = 0;
    for (const dos_stream& s : pool) open += s.in_use;
    return open;
}

dos_stream* dos_fopen(const char* path, const char* mode, int32_t buffer_size) {
    bool reading = false;
    bool plus = false;
    bool text = false;
    bool exclusive = false;
    if (!parse_mode(mode, &reading, &plus, &text, &exclusive)) {
        dos_set_last_error(dos_error_invalid_access);
        return nullptr;
    }
    // The slot is found before the file is touched; otherwise a full pool could still create or
    // empty a file. It stays free until take_stream, so a failed open needs no undoing.
    dos_stream* s = free_stream();
    if (s == nullptr) {
        dos_set_last_error(dos_error_too_many_open_files);
        return nullptr;
    }
    const int handle = reading     ? dos_open(path, plus ? dos_open_read_write : dos_open_read)
                       : exclusive ? dos_create_new(path)
                                   : dos_create(path);
    if (handle < 0) return nullptr;
    take_stream(s, handle, reading || plus, !reading || plus, text, buffer_size);
    return s;
}

int dos_fclose(dos_stream* stream) {
    if (!valid(stream)) return dos_eof;
    // Waiting bytes must go out while the handle is still open. Bytes read ahead are just dropped,
    // as the position goes with the handle.
    bool ok = stream->state != direction::writing || write_out(stream);
    if (dos_close(stream->handle) != 0) ok = false;
    // The slot is freed even when the write or close failed, so the caller must not close again.
    stream->in_use = false;
    return ok ? 0 : dos_eof;
}

int dos_fgetc(dos_stream* stream) {
    if (!valid(stream)) return dos_eof;
    return read_char(stream);
}

// Reads at most room - 1 characters and keeps the "\n". A room of 1 gives an empty string without
// reading. At the end of the file a partial last line is still returned; null means nothing was
// left or the stream has failed.
char* dos_fgets(char* text, int room, dos_stream* stream) {
    if (text == nullptr || room <= 0 || !valid(stream)) return nullptr;
    int n = 0;
    while (n < room - 1) {
        const int c = read_char(stream);
        if (c == dos_eof) {
            if (n == 0 || stream->failed) return nullptr;
            break;
        }
        text[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    text[n] = '\0';
    return text;
}

size_t dos_fread(void* data, size_t size, size_t count, dos_stream* stream) {
    if (data == nullptr || size == 0 || count == 0 || !valid(stream)) return 0;
    // Tested by division, because size * count would wrap around before it could be compared.
    if (count > SIZE_MAX / size) {
        stream->failed = true;
        return 0;
    }
    const size_t wanted = size * count;
    auto* bytes = static_cast<unsigned char*>(data);
    size_t done = 0;
    if (stream->text) {
        for (; done < wanted; ++done) {
            const int c = read_char(stream);
            if (c == dos_eof) break;
            bytes[done] = static_cast<unsigned char>(c);
        }
        // Counts whole items only: 10 bytes read with a size of 4 give 2, although all 10 are in
        // `data`.
        return done / size;
    }
    if (!begin(stream, direction::reading)) return 0;
    while (done < wanted) {
        // With a capacity of 512, 100 bytes buffered and 1300 wanted, the first round copies the
        // 100 and the next asks the handle for 1200 directly. The buffer stays empty meanwhile, so
        // dos_ftell remains right.
        if (stream->position == stream->length &&
            wanted - done >= static_cast<size_t>(stream->capacity)) {
            // What would fill the buffer goes straight to the caller: one
            // service call for all of it, and no copy.
            const auto ask = static_cast<int32_t>(std::min<size_t>(wanted - done, INT32_MAX));
            const int32_t got = dos_read(stream->handle, bytes + done, ask);
            if (got < 0) {
                stream->failed = true;
                break;
            }
            if (got == 0) {
                stream->at_end = true;
                break;
            }
            done += static_cast<size_t>(got);
            continue;
        }
        if (stream->position == stream->length && !fill(stream)) {
            stream->at_end = !stream->failed;
            break;
        }
        size_t chunk = static_cast<size_t>(stream->length - stream->position);
        if (chunk > wanted - done) chunk = wanted - done;
        std::memcpy(bytes + done, stream->buffer + stream->position, chunk);
        stream->position += static_cast<int32_t>(chunk);
        done += chunk;
    }
    return done / size;
}

// The count returned covers bytes accepted into the buffer, not bytes on the disk: a write error
// may show only at the next flush or close. In text mode an added "\r" is not counted.
size_t dos_fwrite(const void* data, size_t size, size_t count, dos_stream* stream) {
    if (data == nullptr || size == 0 || count == 0 || !valid(stream)) return 0;
    if (count > SIZE_MAX / size) {
        stream->failed = true;
        return 0;
    }
    const size_t wanted = size * count;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    if (stream->text) {
        for (; done < wanted; ++done) {
            if (!write_char(stream, bytes[done])) break;
        }
        return done / size;
    }
    if (!begin(stream, direction::writing)) return 0;
    while (done < wanted) {
        // With a capacity of 512, a first write of 600 bytes sends out 512 and leaves 88 waiting.
        if (stream->length == stream->capacity && !write_out(stream)) break;
        size_t chunk = static_cast<size_t>(stream->capacity - stream->length);
        if (chunk > wanted - done) chunk = wanted - done;
        std::memcpy(stream->buffer + stream->length, bytes + done, chunk);
        stream->length += static_cast<int32_t>(chunk);
        done += chunk;
    }
    return done / size;
}

int dos_fputc(int c, dos_stream* stream) {
    if (!valid(stream)) return dos_eof;
    const auto byte = static_cast<unsigned char>(c);
    return write_char(stream, byte) ? byte : dos_eof;
}

int dos_fputs(const char* text, dos_stream* stream) {
    if (text == nullptr || !valid(stream)) return dos_eof;
    for (const char* c = text; *c != '\0'; ++c) {
        if (!write_char(stream, static_cast<unsigned char>(*c))) return dos_eof;
    }
    return 0;
}

int dos_fseek(dos_stream* stream, int32_t offset, int whence) {
    if (!valid(stream)) return -1;
    // The handle is ahead of the reader or behind the writer, so a relative move is first made
    // absolute: at 100, an offset of 20 becomes 120 from the start.
    if (whence == dos_seek_current) {
        const int32_t here = dos_ftell(stream);
        if (here < 0) return -1;
        if ((offset > 0 && here > INT32_MAX - offset)) return -1;
        offset += here;
        whence = dos_seek_start;
    }
    // Waiting bytes belong at the old position and must be written before the handle moves.
    if (!settle(stream)) return -1;
    if (dos_seek(stream->handle, offset, whence) < 0) return -1;
    stream->at_end = false;
    return 0;
}

int32_t dos_ftell(dos_stream* stream) {
    if (!valid(stream)) return -1;
    const int32_t handle_position = dos_tell(stream->handle);
    if (handle_position < 0) return -1;
    if (stream->state == direction::reading) {
        // A handle at 512 with 412 bytes still unread means the reader is at 100.
        return handle_position - (stream->length - stream->position);
    }
    // The waiting bytes will land after the handle's position, so they count as already passed.
    if (stream->state == direction::writing) return handle_position + stream->length;
    return handle_position;
}

// On a reading stream this gives back the bytes read ahead, moving the handle to the reader's
// place.
int dos_fflush(dos_stream* stream) {
    if (!valid(stream)) return dos_eof;
    return settle(stream) ? 0 : dos_eof;
}

bool dos_feof(const dos_stream* stream) {
    return valid(stream) && stream->at_end;
}

bool dos_ferror(const dos_stream* stream) {
    return valid(stream) && stream->failed;
}

// A binary stream for both directions on a handle already open. On nullptr the handle stays open
// and remains the caller's to close, as dos_begin_save does.
dos_stream* dos_stream_on_handle(int handle, int32_t buffer_size) {
    dos_stream* s = free_stream();
    if (s != nullptr) take_stream(s, handle, true, true, false, buffer_size);
    return s;
}

// Frees the slots without writing waiting bytes or closing handles.
void dos_forget_streams() {
    for (dos_stream& s : pool) s.in_use = false;
}
