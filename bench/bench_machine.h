// What the benchmarks share: the program's display start-up on a machine of
// their choosing, a directory of their own for the stand-in DOS files, and
// a large picture to save and load.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/program_entry.h"
#include "platform/chart/chart_display.h"
#include "platform/machine.h"

// A benchmark cannot go on without its machine.
inline void start_bench_machine(const std::vector<std::string>& words) {
    std::string error;
    if (!install_machine(words, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    if (!init_display()) std::abort();
}

// A directory under the system's temporary one, made if missing.
inline std::string bench_directory(const char* name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path);
    return path.string();
}

// A page of side x side with long runs on its left half and busy stretches
// on its right.
inline void paint_bench_picture(int side) {
    auto& page = chart_display_for_tests().page;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            page.set_pixel(x, y,
                           static_cast<uint8_t>(x < 1024 ? (x / 64 + y / 64) : (x * 7 + y * 3)));
}
