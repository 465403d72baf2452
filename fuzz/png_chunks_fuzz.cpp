// Fuzz entry point: PNG pictures built from the fuzz bytes, every chunk with
// its right CRC and the image data a right zlib stream (fuzz/png_builder.h),
// so that the bytes reach the reader's picture paths rather than stop at a
// checksum: the header's size, colour type, depth and interlacing, the
// palette and its transparency, ancillary chunks, the rows and their filter
// bytes, split over IDAT chunks; loaded through every load mode that needs
// no user. The raw-byte entry point png_fuzz tries the damaged files.
#include <cstddef>
#include <cstdint>

#include "files/picture_loader.h"
#include "files/png_pictures.h"
#include "fuzz/fuzz_machine.h"
#include "fuzz/png_builder.h"
#include "tools/brush_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = start_quiet_machine({"--layout=planar4"});
    if (!started || size == 0) return 0;
    const int16_t modes[] = {load_centred, load_palette_only, load_stamp_map, load_as_brush};
    drawing_flags = (data[0] & 4) != 0 ? flag_targa_load : 0;
    png_builder::byte_taker in(data + 1, size - 1);
    const png_builder::bytes png = png_builder::build_png(in);
    rect area{};
    read_png_picture(png.data(), png.size(), area, "FUZZ.PNG", modes[data[0] % 4]);
    return 0;
}
