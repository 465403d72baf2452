// zpaint's side of bench/peers.sh: fills, brush lines, figures, loads and
// saves on the 2048 x 2048 pictures that bench/peer_pictures.c writes into
// the directory named by ZP_PEER_DIR (the benchmarks skip without it).
// Fills start at (0, 1), inside every picture's open part.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "core/input.h"
#include "core/palette.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "files/png_pictures.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"
#include "platform/screen_image.h"
#include "tools/brush_engine.h"
#include "tools/brush_line.h"
#include "tools/brush_state.h"
#include "tools/circles.h"
#include "tools/fill_state.h"
#include "tools/flood_fill.h"
#include "tools/random_numbers.h"

namespace {

constexpr int side = 2048;

const char* peer_dir() {
    return std::getenv("ZP_PEER_DIR");
}

bool start_page(benchmark::State& state) {
    if (peer_dir() == nullptr) {
        state.SkipWithError("ZP_PEER_DIR names no directory of pictures (run bench/peers.sh)");
        return false;
    }
    start_bench_machine({"--screen=1024x768", "--page=2048x2048"});
    dos_reset(peer_dir());
    return true;
}

// The page's words as a PGM picture of palette indexes sets them.
std::vector<uint16_t> page_words_of(const std::string& name) {
    std::ifstream in(std::string(peer_dir()) + "/" + name, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    if (!in || magic != "P5" || w != side || h != side) std::abort();
    std::vector<uint16_t> words(static_cast<size_t>(side) * side / 2);
    for (int y = 0; y < side; ++y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(side - 1 - y) * side;
        for (int k = 0; k < side / 2; ++k)
            words[static_cast<size_t>(y) * side / 2 + k] =
                static_cast<uint16_t>(row[2 * k] | row[2 * k + 1] << 8);
    }
    return words;
}

void put_page(const std::vector<uint16_t>& words) {
    std::memcpy(chart_display_for_tests().page.row_words(0, 0), words.data(), words.size() * 2);
}

void fill_picture(benchmark::State& state, const char* picture, int16_t flags, int16_t x = 0,
                  int16_t y = 1) {
    if (!start_page(state)) return;
    if (!std::ifstream(std::string(peer_dir()) + "/" + picture)) {
        state.SkipWithError("the directory holds no such picture");
        return;
    }
    const std::vector<uint16_t> words = page_words_of(picture);
    drawing_flags = flags;
    event_button = 2;
    colour_1 = 1;
    range_first = 1;
    range_last = 255;
    gradient = gradient_def{0, 0, side - 1, side - 1, -1};
    // The pointer rests on the seed, its button up: the box of colours the
    // fill replaces is the seed's pixel alone, as after a click.
    chart_pointer_move_to_screen(x, screen_height - 1 - y);
    chart_pointer_set_buttons(0);
    for (auto _ : state) {
        state.PauseTiming();
        put_page(words);
        state.ResumeTiming();
        flood_fill(x, y);
    }
}

void BM_PeerFill(benchmark::State& state, const char* picture) {
    fill_picture(state, picture, flag_fill_solid);
}
BENCHMARK_CAPTURE(BM_PeerFill, empty, "empty.pgm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerFill, hserp, "hserp.pgm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerFill, vcorr, "vcorr.pgm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerFill, lattice, "lattice.pgm")->Unit(benchmark::kMillisecond);
// The end-to-end pictures (bench/peer_sized_pictures.c at 2048), when the
// directory holds them, from (1, 1) as those rows fill.
void BM_PeerSizedFill(benchmark::State& state, const char* picture) {
    fill_picture(state, picture, flag_fill_solid, 1, 1);
}
BENCHMARK_CAPTURE(BM_PeerSizedFill, maze, "maze.pgm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerSizedFill, rings, "rings.pgm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerSizedFill, spiral, "spiral.pgm")->Unit(benchmark::kMillisecond);

void BM_PeerFillGradient(benchmark::State& state) {
    seed_random(1);
    fill_picture(state, "empty.pgm", flag_fill_gradient);
}
BENCHMARK(BM_PeerFillGradient)->Unit(benchmark::kMillisecond);

std::vector<int16_t> line_ends() {
    std::ifstream in(std::string(peer_dir()) + "/lines.txt");
    std::vector<int16_t> ends;
    int v = 0;
    while (in >> v) ends.push_back(static_cast<int16_t>(v));
    return ends;
}

// Lines of dabs of one brush, radius 5, in replace mode: `count` of the
// 10,000 lines.
void brush_lines(benchmark::State& state, int16_t shape, size_t count) {
    if (!start_page(state)) return;
    std::vector<int16_t> ends = line_ends();
    if (ends.size() > 4 * count) ends.resize(4 * count);
    brush_size = 5;
    drawing_flags = 0;
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    drv_set_colour(15);
    for (auto _ : state) {
        state.PauseTiming();
        drv_clear(0);
        state.ResumeTiming();
        for (size_t i = 0; i + 3 < ends.size(); i += 4)
            brush_line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], shape, 2);
    }
}

void BM_PeerDiscLines(benchmark::State& state) {
    brush_lines(state, brush_disc, 10000);
}
BENCHMARK(BM_PeerDiscLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every other brush, 1,000 lines each.
void BM_PeerBrushLines(benchmark::State& state) {
    const auto shape = static_cast<int16_t>(state.range(0));
    brush_lines(state, shape, 1000);
}
BENCHMARK(BM_PeerBrushLines)->DenseRange(brush_pixel, brush_square)->Unit(benchmark::kMillisecond);

// Disc lines with colour stepping, and drawn twice in XOR as a preview is.
void BM_PeerDiscLinesStepping(benchmark::State& state) {
    if (!start_page(state)) return;
    std::vector<int16_t> ends = line_ends();
    ends.resize(4 * 1000);
    brush_size = 5;
    drawing_flags = state.range(0) == 1 ? flag_colour_step : 0;
    drv_set_mode(state.range(0) == 1 ? write_replace : write_xor);
    drv_set_pattern(0xFFFF);
    for (auto _ : state) {
        colour_1 = 3;
        drv_set_colour(colour_1);
        for (size_t i = 0; i + 3 < ends.size(); i += 4)
            brush_line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], brush_disc, 2);
    }
}
BENCHMARK(BM_PeerDiscLinesStepping)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Figures: circles of dabs and filled circles, radius 5 to 500.
void BM_PeerFigures(benchmark::State& state) {
    if (!start_page(state)) return;
    brush_size = 5;
    drawing_flags = flag_fill_solid;
    event_button = 2;
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    drv_set_colour(9);
    for (auto _ : state) {
        for (int16_t r = 5; r <= 500; r = static_cast<int16_t>(r + 55)) {
            if (state.range(0) == 0) brush_circle(1024, 1024, r, brush_disc, 2);
            if (state.range(0) == 1) brush_circle(1024, 1024, r, brush_pixel, 2);
            if (state.range(0) == 2) draw_circle(1024, 1024, r, circle_rows);
            if (state.range(0) == 3) draw_circle(1024, 1024, r, circle_spans);
        }
    }
}
BENCHMARK(BM_PeerFigures)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PeerLoadIlbm(benchmark::State& state) {
    if (!start_page(state)) return;
    for (auto _ : state) {
        rect area{0, 0, 0, 0};
        if (load_picture_file(area, "C:\\PLASMA.IFF", load_interactive) != 0)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_PeerLoadIlbm)->Unit(benchmark::kMillisecond);

// Saves PLASMA.DPI into the directory, where the floors read it too.
void BM_PeerSaveNative(benchmark::State& state) {
    if (!start_page(state)) return;
    put_page(page_words_of("plasma.pgm"));
    const rect whole{0, 0, side - 1, side - 1};
    for (auto _ : state) {
        if (save_picture_file(whole, "C:\\PLASMA.DPI", save_display_layout) != 0)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PeerSaveNative)->Unit(benchmark::kMillisecond);

// The PNG save of the plasma: the file's bytes alone, then the whole save
// through the temporary file and its syncs. (No counter: peers.sh reads the
// results as CSV, which needs the same columns in every run.)
void BM_PeerPngBytes(benchmark::State& state) {
    if (!start_page(state)) return;
    put_page(page_words_of("plasma.pgm"));
    const rect whole{0, 0, side - 1, side - 1};
    std::vector<uint8_t> png;
    for (auto _ : state) {
        if (!write_png_picture(whole, png)) state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_PeerPngBytes)->Unit(benchmark::kMillisecond);

void BM_PeerSavePng(benchmark::State& state) {
    if (!start_page(state)) return;
    put_page(page_words_of("plasma.pgm"));
    const rect whole{0, 0, side - 1, side - 1};
    for (auto _ : state) {
        if (save_png_file(whole, "C:\\PLASMA.PNG") != 0) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PeerSavePng)->Unit(benchmark::kMillisecond);

void BM_PeerLoadNative(benchmark::State& state) {
    if (!start_page(state)) return;
    for (auto _ : state) {
        rect area{0, 0, 0, 0};
        if (load_picture_file(area, "C:\\PLASMA.DPI", load_interactive) != 0)
            state.SkipWithError("load failed (run BM_PeerSaveNative first)");
    }
}
BENCHMARK(BM_PeerLoadNative)->Unit(benchmark::kMillisecond);

void BM_PeerScreenRgba(benchmark::State& state) {
    if (!start_page(state)) return;
    put_page(page_words_of("plasma.pgm"));
    std::vector<uint32_t> rgba(1024 * 768);
    for (auto _ : state) {
        screen_rgba(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_PeerScreenRgba)->Unit(benchmark::kMillisecond);

}  // namespace
