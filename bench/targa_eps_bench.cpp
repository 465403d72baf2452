// Writing and reading a 2048 x 2048 Targa file and writing a 2048 x 2048 EPS
// file through the stand-in DOS files, on a packed 8-bit display.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_machine.h"
#include "core/input.h"
#include "core/palette.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "files/1p_post.h"
#include "files/targa_reader.h"
#include "files/targa_writer.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"
#include "platform/ordered_work.h"
#include "tools/brush_state.h"

namespace {

constexpr int side = 2048;

void install_picture() {
    start_bench_machine({"--layout=packed8", "--screen=1024x768", "--page=2048x2048"});
    dos_reset(bench_directory("zpaint-targa-bench").c_str());
    paint_bench_picture(side);
}

const rect whole{0, 0, side - 1, side - 1};

void BM_TargaWrite(benchmark::State& state) {
    install_picture();
    const int16_t mode = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        if (write_targa_file(mode, whole, "C:\\BENCH.TGA") != 0) state.SkipWithError("failed");
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_TargaRead(benchmark::State& state) {
    install_picture();
    if (write_targa_file(targa_plain, whole, "C:\\BENCH.TGA") != 0) state.SkipWithError("failed");
    drawing_flags = static_cast<int16_t>(state.range(0));
    scroll_margin = 32767;  // no placement
    limit_work_threads(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        rect area{};
        if (read_targa_file(area, "C:\\BENCH.TGA") != 0) state.SkipWithError("failed");
    }
    limit_work_threads(0);
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_EpsWrite(benchmark::State& state) {
    install_picture();
    const int16_t mode = static_cast<int16_t>(state.range(0));
    for (auto _ : state) write_eps_file(whole, "C:\\BENCH.EPS", mode);
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Writer modes 2 plain, 3 half size, 4 smoothed; reading in greys (0) and
// into the colour cube with the dither (8); EPS grey (0) and colour (1).
BENCHMARK(BM_TargaWrite)
    ->Arg(targa_plain)
    ->Arg(targa_half_size)
    ->Arg(targa_smoothed)
    ->Unit(benchmark::kMillisecond);
// Reading on the threads it takes (0), and on one to four.
BENCHMARK(BM_TargaRead)
    ->Args({0, 0})
    ->Args({flag_targa_load, 0})
    ->Args({flag_targa_load, 1})
    ->Args({flag_targa_load, 2})
    ->Args({flag_targa_load, 3})
    ->Args({flag_targa_load, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EpsWrite)->Arg(eps_grey)->Arg(eps_colour)->Unit(benchmark::kMillisecond);

}  // namespace
