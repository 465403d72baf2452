// Fuzz entry point: any bytes as a slide, drawn on a small display.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/program_entry.h"
#include "imports/import_source.h"
#include "imports/slide_import.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        std::freopen("/dev/null", "w", stdout);
        std::string error;
        return install_machine({"--screen=160x120", "--layout=planar4"}, error) && init_display();
    }();
    if (!started) return 0;
    import_memory_source source(data, size);
    read_slide(source);
    return 0;
}
