// The drawing imports on a 640 x 480 display of 256 colours: a slide of
// 100,000 vectors and a rendering of 10,000 polygons, from memory and
// through the stand-in DOS files.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "core/program_entry.h"
#include "imports/import_source.h"
#include "imports/rendering_import.h"
#include "imports/slide_import.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"

namespace {

using bytes = std::vector<uint8_t>;

// Low byte first, and bits above the sixteenth are dropped: 0x1234 is stored as 34 12.
void put16(bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

constexpr char directory[] = "zpaint-imports-bench";

void install_display() {
    start_bench_machine({"--layout=packed8"});
    dos_reset(bench_directory(directory).c_str());
}

// Level 2, made on a 1024 x 768 screen: vectors of every length, a colour
// record every ten.
bytes slide_of_vectors(int count) {
    bytes b;
    const char id[] = "AutoCAD Slide\r\n\x1a";
    // The text has 16 characters; copying 17 bytes takes the closing zero along, which belongs to
    // the identifier.
    b.assign(id, id + 17);
    b.push_back(0x56);
    b.push_back(2);
    put16(b, 1023);
    put16(b, 767);
    // The width to height ratio times ten million, 1024 / 768 = 1.3333333, as a 32-bit value with
    // its low word first: 29525, then 203.
    put16(b, 13333333 & 0xFFFF);
    put16(b, 13333333 >> 16);
    put16(b, 2);
    // A known number by which a reader can tell the byte order of the file.
    put16(b, 0x1234);
    std::mt19937 random(5);
    for (int i = 0; i < count; ++i) {
        // A high byte of FF marks a colour record, with the colour in the low byte. The first
        // comes before any vector, and 100,000 vectors get 10,000 of them.
        if (i % 10 == 0) put16(b, 0xFF00 | static_cast<int>(random() % 256));
        // Start x, start y, end x, end y. The largest, 1023, is 0x03FF, so a vector's first word
        // cannot be taken for a record with a marker such as FF or FC in its high byte.
        for (uint32_t limit : {1024u, 768u, 1024u, 768u})
            put16(b, static_cast<int>(random() % limit));
    }
    // The end-of-file record.
    put16(b, 0xFC00);
    return b;
}

// A palette of 64 entries, then polygons of 3 to 10 vertices up to 60 units
// across over a drawing of 2000 x 1500.
bytes rendering_of_polygons(int count) {
    bytes b(128, 0);
    b[111] = 2;
    std::mt19937 random(7);
    b.push_back(7);
    // Each entry is byte 8, the index and three values; index 63 gets 252, 3 and 126. All stay
    // within 0 to 255.
    for (int i = 0; i < 64; ++i) {
        b.push_back(8);
        for (int v : {i, i * 4, 255 - i * 4, i * 2}) put16(b, v);
    }
    b.push_back(9);
    for (int i = 0; i < count; ++i) {
        const int n = 3 + static_cast<int>(random() % 8);
        const int cx = static_cast<int>(random() % 2000), cy = static_cast<int>(random() % 1500);
        b.push_back(10);
        put16(b, 0);
        // Below 64, so it names one of the palette entries written above.
        put16(b, static_cast<int>(random() % 64));
        put16(b, 0);
        put16(b, n);
        for (int k = 0; k < n; ++k) {
            // Vertices are scattered in no order round the shape, so outlines may cross
            // themselves. Coordinates reach at most 2058 and 1558.
            put16(b, cx + static_cast<int>(random() % 60));
            put16(b, cy + static_cast<int>(random() % 60));
        }
    }
    return b;
}

void BM_SlideFromMemory(benchmark::State& state) {
    install_display();
    const bytes file = slide_of_vectors(100000);
    for (auto _ : state) {
        import_memory_source source(file.data(), file.size());
        read_slide(source);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_SlideFromMemory)->Unit(benchmark::kMillisecond);

void BM_SlideFromFile(benchmark::State& state) {
    install_display();
    const bytes file = slide_of_vectors(100000);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first import opens it.
    std::ofstream(bench_directory(directory) + "/BENCH.SLD", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    for (auto _ : state) import_slide("C:\\BENCH.SLD");
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SlideFromFile)->Unit(benchmark::kMillisecond);

void BM_RenderingFromMemory(benchmark::State& state) {
    install_display();
    const bytes file = rendering_of_polygons(10000);
    for (auto _ : state) {
        import_memory_source source(file.data(), file.size());
        read_rendering(source);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_RenderingFromMemory)->Unit(benchmark::kMillisecond);

void BM_RenderingFromFile(benchmark::State& state) {
    install_display();
    const bytes file = rendering_of_polygons(10000);
    std::ofstream(bench_directory(directory) + "/BENCH.RND", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    for (auto _ : state) import_rendering("C:\\BENCH.RND");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RenderingFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
