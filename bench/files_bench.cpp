// Saving and loading a 2048 x 2048 picture of 256 colours, into memory and
// through the stand-in DOS files, on a packed 8-bit display; listing a
// folder of many pictures for a file menu.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "core/palette.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "menu/file_dialog.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_driver.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_fault_injection.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/presenter.h"

namespace {

constexpr int side = 2048;

// A packed 8-bit display with a 2048 x 2048 page holding a picture that has
// long runs and busy stretches alike.
void install_picture() {
    start_bench_machine({"--layout=packed8", "--screen=1024x768", "--page=2048x2048"});
    dos_reset(bench_directory("zpaint-files-bench").c_str());
    paint_bench_picture(side);
}

const rect whole{0, 0, side - 1, side - 1};

void BM_SaveToMemory(benchmark::State& state) {
    install_picture();
    std::vector<uint8_t> memory(side * side + side * side / 64 + 4096);
    for (auto _ : state) {
        memory_sink sink(memory.data(), memory.size());
        if (!write_picture(sink, whole, save_display_layout)) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(sink.size());
    }
    state.SetBytesProcessed(state.iterations() * side * side);
}

// Argument 1: the file and its directory are synced, as every save does;
// 0: without the syncs, to tell their cost. The small save is a palette's.
void BM_SaveFile(benchmark::State& state) {
    install_picture();
    dos_sync_saves(state.range(0) != 0);
    for (auto _ : state) {
        if (save_picture_file(whole, "C:\\BENCH.DPI", save_display_layout) != 0)
            state.SkipWithError("save failed");
    }
    dos_sync_saves(true);
    state.SetBytesProcessed(state.iterations() * side * side);
}

void BM_SaveSmallFile(benchmark::State& state) {
    install_picture();
    dos_sync_saves(state.range(0) != 0);
    for (auto _ : state) {
        if (save_picture_file(rect{0, 0, 1, 1}, "C:\\PALETTE.DPI", save_display_layout) != 0)
            state.SkipWithError("save failed");
    }
    dos_sync_saves(true);
}

void BM_LoadFile(benchmark::State& state) {
    install_picture();
    if (save_picture_file(whole, "C:\\BENCH.DPI", save_display_layout) != 0)
        state.SkipWithError("save failed");
    // One load onto a cleared page must give the picture back.
    const uint8_t corner = chart_display().page.pixel(side - 1, side - 1);
    const uint8_t middle = chart_display().page.pixel(1500, 1000);
    drv_clear(0);
    rect check{0, 0, 0, 0};
    load_picture_file(check, "C:\\BENCH.DPI", load_interactive);
    if (chart_display().page.pixel(side - 1, side - 1) != corner ||
        chart_display().page.pixel(1500, 1000) != middle || corner == 0)
        state.SkipWithError("the picture did not come back");
    for (auto _ : state) {
        rect area{0, 0, 0, 0};
        if (load_picture_file(area, "C:\\BENCH.DPI", load_interactive) != 0)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * side * side);
}

// A file menu's listing of a folder of range(0) pictures, half DPI and half
// PNG, with the installation's two masks of the save menu.
void BM_FileMenuListing(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string root = bench_directory("zpaint-listing-bench");
    const std::string folder = root + "/L" + std::to_string(files);
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < files; ++i) {
            std::FILE* f = std::fopen(
                (folder + "/P" + std::to_string(i) + (i % 2 ? ".PNG" : ".DPI")).c_str(), "wb");
            if (f != nullptr) std::fclose(f);
        }
    }
    dos_reset(root.c_str());
    const std::string directory = "C:\\L" + std::to_string(files) + "\\";
    for (auto _ : state) {
        build_listing(directory.c_str(), "*.DPI *.PNG");
        if (file_entry_count != files + 2) state.SkipWithError("entries missing");
    }
    state.SetItemsProcessed(state.iterations() * files);
}

BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSmallFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileMenuListing)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
