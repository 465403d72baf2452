// A whole directory search of a folder of 1,000 and 10,000 files through the
// stand-in DOS (the file menu's listing of a folder is BM_FileMenuListing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_machine.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_drives.h"

namespace {

// A folder of `count` files, F00000.DPI and on, made once.
std::string folder_of(int count) {
    const std::string path = bench_directory(("zpaint-listing-" + std::to_string(count)).c_str());
    for (int i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "/F%05d.DPI", i);
        if (!std::filesystem::exists(path + name)) std::ofstream(path + name) << "x";
    }
    return path;
}

void BM_SearchFolder(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    dos_reset(folder_of(count).c_str());
    for (auto _ : state) {
        int found_count = 0;
        dos_find_data found;
        for (int rc = dos_find_first("C:\\*.*", dos_attribute_directory, &found); rc == 0;
             rc = dos_find_next(&found)) {
            ++found_count;
        }
        if (found_count != count) state.SkipWithError("not every file was found");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_SearchFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
