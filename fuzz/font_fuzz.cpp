// Fuzz entry point: any bytes as a DFT font, then a text drawn with it along
// a baseline, size and flags taken from the input. The first 16 bytes are
// the text's settings, the rest the font file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/picture_stream.h"
#include "fuzz/fuzz_machine.h"
#include "tools/brush_engine.h"
#include "tools/vector_font.h"

namespace {

int16_t word_at(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = start_quiet_machine({"--layout=packed8"});
    constexpr size_t settings = 16;
    if (!started || size < settings) return 0;
    memory_source source(data + settings, size - settings);
    if (read_font(source, "FUZZ.DFT") != 0) return 0;
    // A short text of any codes; positions near the picture, so that the
    // fuzzer spends its time on glyphs rather than on lines across the plane.
    char text[6] = {};
    std::memcpy(text, data, 5);
    int16_t x0 = static_cast<int16_t>(word_at(data + 5) % 1024);
    int16_t y0 = static_cast<int16_t>(word_at(data + 7) % 1024);
    int16_t x1 = static_cast<int16_t>(word_at(data + 9) % 1024);
    int16_t y1 = static_cast<int16_t>(data[11] * 4 - 512);
    const int16_t w = static_cast<int16_t>(data[12] % 128);
    const int16_t h = static_cast<int16_t>(data[13] % 128);
    const int16_t flags = static_cast<int16_t>(data[14] & 5);
    const int16_t brush = (data[15] & 1) ? int16_t{brush_pixel} : int16_t{0};
    draw_text_along(text, x0, y0, x1, y1, w, h, flags, brush);
    release_font();
    return 0;
}
