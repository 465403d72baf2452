// Speed of vector text: an 80-character line in the default font at cells
// of 64 x 64 pixels, drawn with the disc brush of size 10 (the final text of
// the text tool), and the same line as plain lines (its preview).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_machine.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/vector_font.h"

namespace {

const char line[] =
    "The quick brown fox jumps over the lazy dog, 0123456789 times: Zarnik Paint 9.0!";
static_assert(sizeof line == 81);

void start_with_the_default_font() {
    start_bench_machine({"--screen=1024x768", "--page=2048x2048"});
    dos_reset(ZP_DATA_DIR);
    char name[80] = "DEFAULT";
    if (load_font(name) != 0) std::abort();
    drv_set_mode(write_replace);
    drv_set_colour(15);
    drv_set_pattern(0xFFFF);
}

// The whole line is 4092 pixels long: its second half lies past the page's
// right edge, where the dabs are clipped. The first 40 characters (2028
// pixels) lie wholly on the page.
void draw_line(benchmark::State& state, int16_t brush, size_t characters = 80) {
    start_with_the_default_font();
    const std::string text(line, characters);
    for (auto _ : state) {
        int16_t x0 = 0, y0 = 1000, x1 = 2047, y1 = 1000;
        draw_text_along(text.c_str(), x0, y0, x1, y1, 64, 64, 0, brush);
        benchmark::DoNotOptimize(x1);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(characters));
    release_font();
}

// init_display leaves the brush size at 10.
void BM_TextLineDiscBrush(benchmark::State& state) {
    draw_line(state, brush_disc);
}
BENCHMARK(BM_TextLineDiscBrush)->Unit(benchmark::kMillisecond);

void BM_TextOnThePageDiscBrush(benchmark::State& state) {
    draw_line(state, brush_disc, 40);
}
BENCHMARK(BM_TextOnThePageDiscBrush)->Unit(benchmark::kMillisecond);

void BM_TextLinePlainLines(benchmark::State& state) {
    draw_line(state, 0);
}
BENCHMARK(BM_TextLinePlainLines)->Unit(benchmark::kMicrosecond);

}  // namespace
