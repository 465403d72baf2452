// The window's share of a frame that the machine computes: the screen as
// shown, through the palette, into the texture's pixels, for a 1024 x 768
// display in each page layout and at two zooms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/chart/chart_display.h"
#include "platform/machine_options.h"
#include "platform/screen_image.h"

namespace {

// The layout word goes through the option parser as a command line would; the zoom is put straight
// into the display state.
void configure(const char* layout, int zoom) {
    std::vector<std::string> words = {"zpaint", "--screen=1024x768", layout};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    machine_options options;
    // These pointers reach into the strings of `words`, which must stay unchanged while argv is in
    // use.
    std::string error;
    parse_machine_options(static_cast<int>(argv.size()), argv.data(), options, error);
    chart_display_configure(options);
    chart_display_state& d = chart_display_for_tests();
    // XOR makes neighbours in a row differ: under a mask of 15, x = 17, y = 3 gives 18, stored as
    // 2.
    for (int y = 0; y < d.page.height(); ++y)
        for (int x = 0; x < d.page.width(); ++x)
            d.page.set_pixel(x, y, static_cast<uint8_t>((x ^ y) & d.page.colour_mask()));
    // The third component wraps at 256: entry 40 becomes 40, 215, 24.
    for (int i = 0; i < 256; ++i)
        d.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>(i * 7)};
    d.zoom = static_cast<int16_t>(zoom);
}

void screen_frame(benchmark::State& state, const char* layout, int zoom) {
    configure(layout, zoom);
    // One word per pixel of the 1024x768 screen that configure asks for; change both together.
    std::vector<uint32_t> pixels(1024 * 768);
    for (auto _ : state) {
        screen_rgba(pixels.data());
        // Nothing reads the pixels, so these two keep the compiler from dropping the writes.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // One item is one frame, so the item rate reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(screen_frame, packed8_zoom1, "--layout=packed8", 1)
    ->Unit(benchmark::kMillisecond);
// Differs from the case above in zoom alone.
BENCHMARK_CAPTURE(screen_frame, packed8_zoom4, "--layout=packed8", 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screen_frame, packed4_zoom1, "--layout=packed4", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screen_frame, planar4_zoom1, "--layout=planar4", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screen_frame, planar8_zoom1, "--layout=planar8", 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
