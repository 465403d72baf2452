// Speed of the stand-in chart driver through the program's wrappers: lines,
// filled rectangles, row transfers in each page layout, and turning the
// screen into RGBA for a window.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_driver.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/presenter.h"
#include "platform/screen_image.h"

namespace {

// Times the driver wrappers one kind of call at a time. Each run takes an index into this table;
// start_layout turns it into a label and machine options, and start_machine installs and opens
// that machine. The benchmark then sets mode and colour, which stay in force for the later calls,
// so the timed loop holds just the call under test. Rates are counted in lines or pixels rather
// than in calls per plane, which keeps the layouts comparable.
constexpr std::array<const char*, 5> layouts = {"packed8", "packed4", "planar1", "planar4",
                                                "planar8"};

// A fresh machine opened and queried as the program does at start-up.
void start_machine(std::vector<std::string> words) {
    std::string error;
    if (!install_machine(words, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    point_row_buffers();
    drv_open();
    ptr_open();
    drv_query();
}

// range(0) must be 0 to 4, as it indexes the table directly. Index 1 gives the words
// --layout=packed4 and --screen=640x480 and the label packed4.
void start_layout(benchmark::State& state, const char* size = "640x480") {
    const char* layout = layouts[static_cast<size_t>(state.range(0))];
    state.SetLabel(layout);
    start_machine({std::string("--layout=") + layout, std::string("--screen=") + size});
}

// Takes its count from the table, so a layout added there is run by each benchmark registered
// through this function.
void all_layouts(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(layouts.size()); ++i) b->Arg(i);
}

// Lines from the centre to points round the edge, every direction once.
void line_fan(benchmark::State& state, int16_t mode) {
    start_layout(state);
    drv_clear(0);
    drv_set_mode(mode);
    drv_set_colour(5);
    std::vector<std::array<int16_t, 2>> ends;
    // x runs from 0 to 600 by 40 and y from 0 to 450 by 30; four ends a step make 64 lines for
    // each iteration.
    for (int i = 0; i < 16; ++i) {
        auto x = static_cast<int16_t>(40 * i), y = static_cast<int16_t>(30 * i);
        ends.push_back({x, 0});
        ends.push_back({x, 479});
        ends.push_back({0, y});
        ends.push_back({639, y});
    }
    for (auto _ : state)
        for (const auto& e : ends) drv_line(320, 240, e[0], e[1]);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ends.size()));
}

void BM_line_replace(benchmark::State& state) {
    line_fan(state, write_replace);
}
// Differs from BM_line_replace in the mode alone, so the gap between the two is the cost of xor.
void BM_line_xor(benchmark::State& state) {
    line_fan(state, write_xor);
}

// Both ends lie off the 640 x 480 screen, yet the line crosses it: it rises 3 for every 4 across,
// entering at (0, 25) and leaving through the bottom edge near x = 605.
void BM_line_clipped(benchmark::State& state) {
    start_layout(state);
    drv_set_mode(write_replace);
    drv_set_colour(5);
    for (auto _ : state) drv_line(-300, -200, 900, 700);
    state.SetItemsProcessed(state.iterations());
}

// Both corners are inclusive: 100 to 299 is 200 columns and 100 to 249 is 150 rows, hence 30,000
// pixels a call.
void BM_fill_rect(benchmark::State& state) {
    start_layout(state);
    drv_set_mode(write_replace);
    drv_set_colour(3);
    for (auto _ : state) drv_fill_rect(100, 100, 299, 249);
    state.SetItemsProcessed(state.iterations() * 200 * 150);  // pixels
}

void BM_fill_rect_xor(benchmark::State& state) {
    start_layout(state);
    drv_set_mode(write_xor);
    drv_set_colour(3);
    for (auto _ : state) drv_fill_rect(100, 100, 299, 249);
    state.SetItemsProcessed(state.iterations() * 200 * 150);
}

// One whole 640-pixel row, every plane, read and written back.
void BM_row_read(benchmark::State& state) {
    start_layout(state);
    // Packed pixels need one transfer for the row, other layouts one for each plane. This is read
    // after start_layout because the layout changes from run to run.
    const int planes = packed_pixels == 1 ? 1 : plane_count;
    for (auto _ : state) {
        for (int p = 0; p < planes; ++p)
            drv_read_row(0, 100, 639, 100, static_cast<int16_t>(p), plane_buffers[p],
                         plane_buffer_bytes);
        benchmark::DoNotOptimize(plane_buffers);
    }
    // Counts 640 pixels however many plane transfers they took.
    state.SetItemsProcessed(state.iterations() * 640);
}

void BM_row_write(benchmark::State& state) {
    start_layout(state);
    const int planes = packed_pixels == 1 ? 1 : plane_count;
    for (auto _ : state)
        for (int p = 0; p < planes; ++p)
            drv_write_row(0, 100, 639, 100, static_cast<int16_t>(p), plane_buffers[p],
                          plane_buffer_bytes);
    state.SetItemsProcessed(state.iterations() * 640);
}

// Unaligned rectangles take the pixel-by-pixel path.
void BM_rect_read_unaligned(benchmark::State& state) {
    start_layout(state);
    const int planes = packed_pixels == 1 ? 1 : plane_count;
    // One slot of 40960 bytes for each of up to eight planes. The 201 x 100 rectangle has 20,100
    // pixels, so even a byte for each pixel fits a slot.
    static std::vector<uint8_t> saved(8 * 40960);
    for (auto _ : state)
        for (int p = 0; p < planes; ++p)
            drv_read_row(3, 10, 203, 109, static_cast<int16_t>(p), saved.data() + 40960 * p, 40960);
    state.SetItemsProcessed(state.iterations() * 201 * 100);
}

void BM_read_picture_row(benchmark::State& state) {
    start_layout(state);
    for (auto _ : state) {
        read_picture_row(100);
        // The row arrives in the global row_pixels, not in a return value, so that is what must be
        // kept alive.
        benchmark::DoNotOptimize(row_pixels);
    }
    state.SetItemsProcessed(state.iterations() * 640);
}

void BM_screen_rgba(benchmark::State& state) {
    start_layout(state, "1024x768");
    std::array<rgb_entry, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<int16_t>(i), static_cast<int16_t>(255 - i),
                      static_cast<int16_t>(i / 2)};
    drv_set_palette(0, 255, palette.data());
    drv_set_mode(write_replace);
    // Draws 256 slanting lines, y = 0 to 765 by 3, each from (0, y) to (1023, 767 - y), before the
    // timing begins.
    for (int y = 0; y < 768; y += 3) {
        drv_set_colour(static_cast<int16_t>(y));
        drv_line(0, static_cast<int16_t>(y), 1023, static_cast<int16_t>(767 - y));
    }
    // screen_rgba is given no size, so this must match the screen asked of start_layout above.
    std::vector<uint32_t> rgba(1024 * 768);
    for (auto _ : state) {
        screen_rgba(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 768);
}

}  // namespace

BENCHMARK(BM_line_replace)->Apply(all_layouts);
BENCHMARK(BM_line_xor)->Apply(all_layouts);
BENCHMARK(BM_line_clipped)->Arg(0);
BENCHMARK(BM_fill_rect)->Apply(all_layouts);
BENCHMARK(BM_fill_rect_xor)->Apply(all_layouts);
BENCHMARK(BM_row_read)->Apply(all_layouts);
BENCHMARK(BM_row_write)->Apply(all_layouts);
BENCHMARK(BM_rect_read_unaligned)->Apply(all_layouts);
BENCHMARK(BM_read_picture_row)->Apply(all_layouts);
BENCHMARK(BM_screen_rgba)->Apply(all_layouts);
