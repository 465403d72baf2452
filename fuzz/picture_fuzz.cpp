// Fuzz entry point: any bytes as a picture file (native, ILBM, PBM or PNG),
// through every load mode and on every display layout, the first byte
// choosing both: its low seven bits the mode and the display (mode =
// n % 5, display = n / 5 % 11), its top bit a fresh stamp colour map.
// An ordinary load is never placed by hand, so it waits for no one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/program_entry.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "files/png_pictures.h"
#include "platform/machine.h"

namespace {

const char* const displays[][3] = {
    {"--layout=packed8", "", ""},
    {"--layout=packed4", "", ""},
    {"--layout=planar1", "", ""},
    {"--layout=planar2", "", ""},
    {"--layout=planar3", "", ""},
    {"--layout=planar4", "", ""},
    {"--layout=planar5", "", ""},
    {"--layout=planar6", "", ""},
    {"--layout=planar7", "", ""},
    {"--layout=planar8", "", ""},
    // A page larger than the screen.
    {"--layout=planar4", "--screen=320x200", "--page=1024x768"},
};
constexpr int display_count = sizeof displays / sizeof displays[0];

bool use_display(int n) {
    static int current = -1;
    static bool ready = false;
    if (n == current) return ready;
    std::vector<std::string> arguments;
    for (const char* a : displays[n])
        if (a[0] != 0) arguments.emplace_back(a);
    std::string error;
    ready = install_machine(arguments, error) && init_display();
    current = n;
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        // The messages the program prints on the console are not wanted here.
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const int16_t modes[] = {load_interactive, load_centred, load_palette_only, load_stamp_map,
                             load_as_brush};
    const int choice = data[0] & 0x7F;
    if (!use_display(choice / 5 % display_count)) return 0;
    scroll_margin = 32767;
    if ((data[0] & 0x80) != 0) colour_map[0] = -1;
    memory_source source(data + 1, size - 1);
    rect area{};
    read_any_picture(source, area, "FUZZ.DPI", modes[choice % 5]);
    return 0;
}
