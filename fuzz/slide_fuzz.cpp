// Fuzz entry point: any bytes as a slide, drawn on a small display.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_machine.h"
#include "imports/import_source.h"
#include "imports/slide_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = start_quiet_machine({"--screen=160x120", "--layout=planar4"});
    if (!started) return 0;
    import_memory_source source(data, size);
    read_slide(source);
    return 0;
}
