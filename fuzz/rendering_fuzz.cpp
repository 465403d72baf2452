// Fuzz entry point: any bytes as a rendering, drawn on a small display. The
// "unknown record type" lines of the console go to /dev/null.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/program_entry.h"
#include "imports/import_source.h"
#include "imports/rendering_import.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        std::freopen("/dev/null", "w", stdout);
        std::string error;
        return install_machine({"--screen=160x120", "--layout=packed8"}, error) && init_display();
    }();
    if (!started) return 0;
    import_memory_source source(data, size);
    read_rendering(source);
    return 0;
}
