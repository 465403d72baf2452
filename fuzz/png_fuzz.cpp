// Fuzz entry point: any bytes as a PNG picture, through every load mode
// that needs no user (centred, palette only, stamp map, stamp painting),
// with the colour option of the first byte.
#include <cstddef>
#include <cstdint>

#include "files/picture_loader.h"
#include "files/png_pictures.h"
#include "fuzz/fuzz_machine.h"
#include "tools/brush_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = start_quiet_machine({"--layout=planar4"});
    if (!started || size == 0) return 0;
    const int16_t modes[] = {load_centred, load_palette_only, load_stamp_map, load_as_brush};
    drawing_flags = (data[0] & 4) != 0 ? flag_targa_load : 0;
    rect area{};
    read_png_picture(data + 1, size - 1, area, "FUZZ.PNG", modes[data[0] % 4]);
    return 0;
}
