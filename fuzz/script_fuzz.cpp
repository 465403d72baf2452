// Fuzz entry point: any bytes as a headless script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<script_action> actions;
    std::string error;
    parse_script(std::string(reinterpret_cast<const char*>(data), size), "fuzz", actions, error);
    return 0;
}
