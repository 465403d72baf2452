// The native picture writer (*.DPI): an IFF FORM of type ZKBM, all numbers
// little-endian, the FORM length counting the whole file, and each stored
// row as a 16-bit code length and the native run-length code.
#pragma once

#include <cstdint>
#include <functional>

#include "driver/picture_row.h"
#include "driver/rgb_entry.h"
#include "files/run_length.h"
#include "tools/tool_state.h"

class byte_sink;

// Save modes.
enum : int16_t {
    save_display_layout = 0,  // the display's own planes or packed words
    save_byte_pixels = 1,     // one byte per pixel
};

// One coded row, or one packed row built from planes: room for the
// costliest code of a full plane buffer.
inline constexpr int row_buffer_bytes = static_cast<int>(packed_row_room(plane_buffer_bytes));
extern uint8_t row_buffer[row_buffer_bytes];
// The palette as it was when a picture was saved or a palette loaded.
extern rgb_entry saved_palette[256];

// saved_palette = the whole palette: what Restore brings back until a picture
// is loaded or saved (the colours shown once start-up is over).
void keep_palette_for_restore();
// saved_palette = `colours`: the Restore colours of a step taken back or
// done again.
void put_palette_for_restore(const rgb_entry (&colours)[256]);

// Writes the rectangle and the palette into the file through a temporary file
// beside it, created new under a name no file has, which takes the file's
// place only when complete. Returns 0, or -1 after message 404 (also for a
// target that cannot be replaced) or 406 (the file could not be closed); the
// old file is then untouched.
int16_t save_picture_file(const rect& area, const char* name, int16_t save_mode);

// The file written by `write` into a temporary file beside it, which takes
// the file's place only when complete: 0, or -1 after message
// `write_failure` (the file could not be created, written or replaced) or
// 406 (it could not be closed), the old file untouched.
int16_t save_file_through_temporary(const char* name, const std::function<bool(byte_sink&)>& write,
                                    int16_t write_failure = 404);

// The same file written into a sink; false when a write failed.
bool write_picture(byte_sink& sink, const rect& area, int16_t save_mode);

// Appends "." and the extension when the file's own name (after the last
// backslash, slash or colon) holds no dot: a folder such as MY.DIR does not
// count. The name has room for `room` bytes; a name that would not fit is
// left as it is.
void add_default_extension(char* name, const char* extension, int room = 80);

// Where the last component of a path begins.
size_t file_part_at(const char* name);
