// Speed of painting: flood fills of a whole 2048 by 2048 page, solid and in
// a gradient, and lines drawn with the disc brush.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_machine.h"
#include "core/input.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_driver.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/presenter.h"
#include "tools/brush_engine.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/flood_fill.h"
#include "tools/random_numbers.h"

namespace {

// The program's display start-up on a 2048 by 2048 page of 256 colours.
void start_large_page() {
    // The page is larger than the screen, so the fills and lines below also work on parts that lie
    // outside a 1024 x 768 view.
    start_bench_machine({"--screen=1024x768", "--page=2048x2048"});
}

void BM_FloodFillSolid(benchmark::State& state) {
    start_large_page();
    drawing_flags = flag_fill_solid;
    event_button = 2;
    int16_t colour = 1;
    for (auto _ : state) {
        // Each fill repaints the whole page in the next colour.
        colour_1 = colour;
        // Alternates 1, 2, 1, 2, so after the first pass a fill never starts on its own colour.
        colour = colour == 1 ? int16_t{2} : int16_t{1};
        flood_fill(1000, 1000);
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}
BENCHMARK(BM_FloodFillSolid)->Unit(benchmark::kMillisecond);

void BM_FloodFillGradient(benchmark::State& state) {
    start_large_page();
    drawing_flags = flag_fill_gradient;
    event_button = 2;
    // The first four values run from one corner of the page to the opposite one.
    gradient = gradient_def{0, 0, 2047, 2047, -1};
    for (auto _ : state) {
        // A finished gradient leaves many colours, which would stop the next fill early. The page
        // is cleared to one colour with the clock stopped, and the mode is set first so the clear
        // does not depend on what the fill left.
        state.PauseTiming();
        drv_set_mode(write_replace);
        drv_clear(0);
        state.ResumeTiming();
        flood_fill(1000, 1000);
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}
BENCHMARK(BM_FloodFillGradient)->Unit(benchmark::kMillisecond);

void BM_DiscBrushLines(benchmark::State& state) {
    start_large_page();
    brush_size = 10;
    drv_set_mode(write_replace);
    drv_set_colour(15);
    // A fixed seed gives the same lines in every run.
    seed_random(1);
    // Four coordinates for each of 10,000 lines, made before the timing so that it covers drawing
    // alone.
    std::vector<int16_t> ends(4 * 10000);
    for (int16_t& v : ends) v = static_cast<int16_t>(next_random() % 2048);
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 4) {
            brush_line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], brush_disc, 2);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DiscBrushLines)->Unit(benchmark::kMillisecond);

}  // namespace
