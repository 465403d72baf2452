/*
 * Adds the extension first and then hands the name to the reader or the writer, so even a call
 * with a rejected mode has its name completed.
 */
#include "files/targa_files.h"

#include "files/picture_writer.h"
#include "files/targa_reader.h"
#include "files/targa_writer.h"

int16_t targa_file_io(int16_t mode, rect& area, char* name) {
    add_default_extension(name, "TGA");
    switch (mode) {
        case targa_read:
            return read_targa_file(area, name);
        case targa_plain:
        case targa_half_size:
        case targa_smoothed:
            // Marks the listing stale as every save does.
            return write_targa_file(mode, area, name);
        default:
            return -1;
    }
}
