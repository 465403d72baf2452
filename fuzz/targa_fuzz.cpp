// Fuzz entry point: any bytes as a Targa file, the first byte choosing the
// reader's options (in colour, scaled to the screen); never placed by hand.
#include <cstddef>
#include <cstdint>

#include "core/input.h"
#include "files/picture_stream.h"
#include "files/targa_reader.h"
#include "fuzz/fuzz_machine.h"
#include "tools/brush_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A small screen: a load clears and fills all of it, which costs more
    // than the file's bytes.
    static bool started = start_quiet_machine({"--screen=160x120", "--layout=packed8"});
    if (!started || size == 0) return 0;
    drawing_flags = static_cast<int16_t>(((data[0] & 1) != 0 ? flag_targa_load : 0) |
                                         ((data[0] & 2) != 0 ? flag_targa_fit : 0));
    // Files never fit the window, so the reader waits for no one.
    scroll_margin = 32767;
    memory_source source(data + 1, size - 1);
    rect area{};
    read_targa(source, area, "FUZZ.TGA");
    return 0;
}
