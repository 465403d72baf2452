// Fuzz entry point: any bytes as a picture file, through every load mode
// that needs no user (centred, palette only, stamp map, stamp painting).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/program_entry.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        // The messages the program prints on the console are not wanted here.
        std::freopen("/dev/null", "w", stdout);
        std::string error;
        return install_machine({"--layout=planar4"}, error) && init_display();
    }();
    if (!started || size == 0) return 0;
    const int16_t modes[] = {load_centred, load_palette_only, load_stamp_map, load_as_brush};
    memory_source source(data + 1, size - 1);
    rect area{};
    read_picture(source, area, "FUZZ.DPI", modes[data[0] % 4]);
    return 0;
}
