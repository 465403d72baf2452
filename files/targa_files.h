// targa_file_io, the entry of the Targa file commands: the name gets the
// extension TGA, mode 1 reads, modes 2, 3 and 4 write.
#pragma once

#include <cstdint>

#include "files/targa_writer.h"
#include "tools/tool_state.h"

enum : int16_t {
    targa_read = 1,
};

// Mode 1: `area` receives the placed rectangle. Modes 2 to 4 write `area`
// and mark the file listing stale. The name has 80 bytes of room. Returns
// 0, or -1 after a message; -1 for any other mode.
int16_t targa_file_io(int16_t mode, rect& area, char* name);
