// Fuzz entry point: any bytes as a rendering, drawn on a small display. The
// "unknown record type" lines of the console go to /dev/null.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_machine.h"
#include "imports/import_source.h"
#include "imports/rendering_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = start_quiet_machine({"--screen=160x120", "--layout=packed8"});
    if (!started) return 0;
    import_memory_source source(data, size);
    read_rendering(source);
    return 0;
}
