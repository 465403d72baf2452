// Buffered files of the run-time library over the DOS handles, from a fixed pool.
// Text mode (the default, or "t") reads CR LF as '\n', keeps a lone CR, ends the
// file at a Ctrl-Z byte, and writes '\n' as CR LF; binary mode ("b") passes bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int dos_stream_count = 8;
constexpr int32_t dos_stream_buffer_max = 16384;
constexpr int32_t dos_stream_buffer_default = 512;
constexpr int dos_eof = -1;

struct dos_stream;

// mode: "r", "w" or "r+", "w+", then "b" or "t" (no letter: text, as on DOS);
// an "x" after a "w" creates only a file that does not exist yet (error 80).
// A buffer size outside 1..16384 gets the default, or the maximum when larger.
// nullptr when the file cannot be opened (dos_last_error() tells), the mode is
// unknown (12) or every stream is in use (4).
dos_stream* dos_fopen(const char* path, const char* mode,
                      int32_t buffer_size = dos_stream_buffer_default);

// 0, or dos_eof when writing the rest or closing failed; the stream is freed anyway.
int dos_fclose(dos_stream* stream);

// The next character (0..255) or dos_eof.
int dos_fgetc(dos_stream* stream);

// Reads a line of at most room - 1 characters, with its '\n'; nullptr at the end.
char* dos_fgets(char* text, int room, dos_stream* stream);

size_t dos_fread(void* data, size_t size, size_t count, dos_stream* stream);
size_t dos_fwrite(const void* data, size_t size, size_t count, dos_stream* stream);

// The character written, or dos_eof.
int dos_fputc(int c, dos_stream* stream);

// A non-negative value, or dos_eof.
int dos_fputs(const char* text, dos_stream* stream);

// 0 or -1; clears the end-of-file state. Positions are byte offsets in the file.
int dos_fseek(dos_stream* stream, int32_t offset, int whence);
int32_t dos_ftell(dos_stream* stream);

// 0, or dos_eof when writing failed.
int dos_fflush(dos_stream* stream);

bool dos_feof(const dos_stream* stream);
bool dos_ferror(const dos_stream* stream);

// ---- For the DOS service files only ----

// Frees every stream without writing what waits in it (dos_reset).
void dos_forget_streams();

// A binary stream for reading and writing over an open handle, which it
// closes; nullptr when every stream is in use.
dos_stream* dos_stream_on_handle(int handle, int32_t buffer_size);
