// Cost of undo on a 2048 by 2048 page of 256 colours: the time and memory
// of 1,000 small strokes and of 100 whole-page fills, each one step; the
// time of taking back one whole-page fill; what one event costs when it
// changed nothing; and pages of noise, which no coding shrinks, against the
// memory budget.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_machine.h"
#include "core/input.h"
#include "core/program_entry.h"
#include "core/undo.h"
#include "driver/display_driver.h"
#include "platform/machine.h"
#include "tools/brush_engine.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/flood_fill.h"
#include "tools/random_numbers.h"

namespace {

void start_large_page() {
    start_bench_machine({"--screen=1024x768", "--page=2048x2048"});
    undo_reset();
}

void report_memory(benchmark::State& state) {
    state.counters["steps_held"] = undo_steps_held();
    state.counters["bytes_held"] = static_cast<double>(undo_bytes_held());
    state.counters["bytes_per_step"] =
        undo_steps_held() > 0 ? static_cast<double>(undo_bytes_held()) / undo_steps_held() : 0;
}

// The large page and the brush made ready, and the ends of 1,000 strokes. A
// stroke: a short line of the 10-pixel disc brush somewhere on the page.
std::vector<int16_t> start_thousand_strokes() {
    start_large_page();
    brush_size = 10;
    drv_set_mode(write_replace);
    drv_set_colour(15);
    seed_random(1);
    std::vector<int16_t> ends(4 * 1000);
    for (size_t i = 0; i < ends.size(); i += 4) {
        ends[i] = static_cast<int16_t>(next_random() % 2000);
        ends[i + 1] = static_cast<int16_t>(next_random() % 2000);
        ends[i + 2] = static_cast<int16_t>(ends[i] + next_random() % 40);
        ends[i + 3] = static_cast<int16_t>(ends[i + 1] + next_random() % 40);
    }
    return ends;
}

void BM_UndoThousandSmallStrokes(benchmark::State& state) {
    const std::vector<int16_t> ends = start_thousand_strokes();
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 4) {
            undo_step_begin();
            brush_line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], brush_disc, 2);
            undo_step_end();
        }
    }
    report_memory(state);
}
BENCHMARK(BM_UndoThousandSmallStrokes)->Unit(benchmark::kMillisecond);

// The same strokes without undo, for the difference.
void BM_ThousandSmallStrokesAlone(benchmark::State& state) {
    const std::vector<int16_t> ends = start_thousand_strokes();
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 4)
            brush_line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], brush_disc, 2);
    }
}
BENCHMARK(BM_ThousandSmallStrokesAlone)->Unit(benchmark::kMillisecond);

void fill_whole_page(int16_t colour) {
    drawing_flags = flag_fill_solid;
    event_button = 2;
    colour_1 = colour;
    flood_fill(1000, 1000);
}

void BM_UndoHundredPageFills(benchmark::State& state) {
    start_large_page();
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            undo_step_begin();
            fill_whole_page(static_cast<int16_t>(1 + k % 200));
            undo_step_end();
        }
    }
    report_memory(state);
}
BENCHMARK(BM_UndoHundredPageFills)->Unit(benchmark::kMillisecond);

void BM_UndoOnePageFill(benchmark::State& state) {
    start_large_page();
    undo_step_begin();
    fill_whole_page(7);
    undo_step_end();
    for (auto _ : state) {
        if (!undo_step()) state.SkipWithError("nothing to take back");
        state.PauseTiming();
        redo_step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOnePageFill)->Unit(benchmark::kMillisecond);

// Every event of the main loop pays this, even a key that changed nothing.
void BM_UndoStepEndUnchanged(benchmark::State& state) {
    start_large_page();
    for (auto _ : state) {
        undo_step_begin();
        undo_step_end();
    }
}
BENCHMARK(BM_UndoStepEndUnchanged)->Unit(benchmark::kMillisecond);

// Whole pages of noise, 4 MiB a step that no coding shrinks: the budget,
// not the depth, decides how many are kept.
void BM_UndoPagesOfNoise(benchmark::State& state) {
    start_large_page();
    std::vector<uint8_t> row(2048);
    uint32_t seed = 1;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            undo_step_begin();
            for (int16_t y = 0; y < 2048; ++y) {
                for (uint8_t& b : row) {
                    seed = seed * 1103515245u + 12345u;
                    b = static_cast<uint8_t>(seed >> 24);
                }
                drv_write_row(0, y, 2047, y, 0, row.data(), row.size());
            }
            undo_step_end();
        }
    }
    report_memory(state);
}
BENCHMARK(BM_UndoPagesOfNoise)->Unit(benchmark::kMillisecond)->Iterations(1);

// One step that changed every pixel of the page, as a photo loaded over
// another does: a dithered picture whose XOR with the one before has few
// runs. The pages are written between the timed step ends, and the steps
// forgotten, so that the memory the codes hold stays one step's.
void BM_UndoStepEndWholePageChanged(benchmark::State& state) {
    start_large_page();
    std::vector<std::vector<uint8_t>> pages(2, std::vector<uint8_t>(size_t{2048} * 2048));
    uint32_t seed = 5;
    for (size_t k = 0; k < pages.size(); ++k)
        for (size_t i = 0; i < pages[k].size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // A smooth picture, dithered: most bytes differ from their neighbours.
            const size_t x = i % 2048, y = i / 2048;
            pages[k][i] = static_cast<uint8_t>((x / 64 + y / 48 + k * 3) * 8 + (seed >> 29));
        }
    size_t which = 0;
    for (auto _ : state) {
        state.PauseTiming();
        which ^= 1;
        for (int16_t y = 0; y < 2048; ++y)
            drv_write_row(0, y, 2047, y, 0, pages[which].data() + static_cast<size_t>(y) * 2048,
                          2048);
        undo_step_begin();
        state.ResumeTiming();
        undo_step_end();
        state.PauseTiming();
        undo_reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoStepEndWholePageChanged)->Unit(benchmark::kMillisecond);

// Taking that step back and doing it again.
void BM_UndoWholePageChangedTakenBackAndDoneAgain(benchmark::State& state) {
    start_large_page();
    std::vector<uint8_t> row(2048);
    uint32_t seed = 9;
    undo_step_begin();
    for (int16_t y = 0; y < 2048; ++y) {
        for (size_t x = 0; x < row.size(); ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] =
                static_cast<uint8_t>((x / 64 + static_cast<size_t>(y) / 48) * 8 + (seed >> 29));
        }
        drv_write_row(0, y, 2047, y, 0, row.data(), row.size());
    }
    undo_step_end();
    for (auto _ : state) {
        if (!undo_step() || !redo_step()) state.SkipWithError("no step");
    }
}
BENCHMARK(BM_UndoWholePageChangedTakenBackAndDoneAgain)->Unit(benchmark::kMillisecond);

}  // namespace
