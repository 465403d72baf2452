// File commands queued by menu items and run by the main loop: each builds a
// full name from a directory string and a file-name string, runs the reader
// or writer of its kind, and ends with the completion box or a release.
#pragma once

#include <cstdint>

inline constexpr int file_name_bytes = 80;

// Commands beyond the original range: undo and redo, and the PNG saves.
enum : int16_t {
    command_undo = 3100,
    command_redo = 3101,
    command_png_region = 3102,   // the file region as a PNG file
    command_png_picture = 3103,  // the whole picture as a PNG file
};

void run_file_command(int16_t code);

// The directory text followed by the file-name text (and "." and the
// extension when given and the name has no dot) into `out`. A name that
// would not fit is refused with `message` (402 for reading, 404 for
// writing) and the file-name text: false.
bool build_file_name(char (&out)[file_name_bytes], int16_t directory_id, int16_t name_id,
                     const char* extension, int16_t message);
