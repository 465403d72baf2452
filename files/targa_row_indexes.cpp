#include "files/targa_row_indexes.h"

#include <cstring>

#include "driver/display_driver.h"
#include "files/ordered_dither.h"
#include "files/targa_palettes.h"

targa_row_indexes::targa_row_indexes(int16_t mode)
    : mode_(mode), half_bright_(colour_count >= 16), levels_{} {
    if (mode != targa_cube && mode != targa_sixteen && mode != targa_few_greys) return;
    for (int cell = 0; cell < 64; ++cell) {
        const int threshold = dither_thresholds[cell / 8][cell % 8];
        for (int v = 0; v < 256; ++v) {
            const int32_t a = int32_t{v} * dither_levels;
            levels_[cell][v] = static_cast<uint8_t>(a / 255 + (threshold < a % 255 ? 1 : 0));
        }
    }
    if (mode == targa_few_greys) return;
    // The cube's 40 + 36 r + 6 g + b, and the sixteen colours' 4 r + 2 g + b.
    const int weights[2][3] = {{36, 6, 1}, {4, 2, 1}};
    const int* weight = weights[mode == targa_cube ? 0 : 1];
    const int first = mode == targa_cube ? 40 : 0;
    parts_.reset(new uint8_t[3][64][256]);
    for (int c = 0; c < 3; ++c)
        for (int cell = 0; cell < 64; ++cell)
            for (int v = 0; v < 256; ++v)
                parts_[c][cell][v] =
                    static_cast<uint8_t>((c == 0 ? first : 0) + weight[c] * levels_[cell][v]);
}

namespace {

// Where the components lie: fixed for the layouts met most, so that the
// loops below are unrolled with constant offsets, or as the run gives them.
template <int step, int red, int green, int blue>
struct fixed_layout {
    static constexpr ptrdiff_t stride(const rgb_run&) { return step; }
    static int r(const uint8_t* p, const rgb_run&) { return p[red]; }
    static int g(const uint8_t* p, const rgb_run&) { return p[green]; }
    static int b(const uint8_t* p, const rgb_run&) { return p[blue]; }
};
struct any_layout {
    static ptrdiff_t stride(const rgb_run& run) { return run.step; }
    static int r(const uint8_t* p, const rgb_run& run) { return p[run.red]; }
    static int g(const uint8_t* p, const rgb_run& run) { return p[run.green]; }
    static int b(const uint8_t* p, const rgb_run& run) { return p[run.blue]; }
};

// Pixel i of the run at cell column (x + i) mod 8, eight at a time once the
// cells are lined up, each of the eight with its own cell.
template <typename layout, typename index, typename one_pixel>
void each_pixel(const rgb_run& run, int count, int x, index* out, one_pixel pixel) {
    const uint8_t* first = run.first;
    const ptrdiff_t step = layout::stride(run);
    int i = 0;
    for (; i < count && ((x + i) & 7) != 0; ++i) out[i] = pixel(first + i * step, (x + i) & 7);
    for (; i + 8 <= count; i += 8) {
        const uint8_t* p = first + i * step;
        // Gathered before they are stored: a byte stored through `out` could
        // be any of the tables for all the compiler knows.
        index eight[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) eight[k] = pixel(p + k * step, k);
        std::memcpy(out + i, eight, sizeof eight);
    }
    for (; i < count; ++i) out[i] = pixel(first + i * step, (x + i) & 7);
}

}  // namespace

template <typename layout, typename index>
void targa_row_indexes::map_with(const rgb_run& run, int count, int x, int y, index* out) const {
    const uint8_t(*cells)[256] = levels_ + 8 * (y & 7);
    const int row = 8 * (y & 7);
    switch (mode_) {
        case targa_cube: {
            const uint8_t(*red)[256] = parts_[0] + row;
            const uint8_t(*green)[256] = parts_[1] + row;
            const uint8_t(*blue)[256] = parts_[2] + row;
            each_pixel<layout>(run, count, x, out, [&](const uint8_t* p, int cell) {
                return static_cast<index>(red[cell][layout::r(p, run)] +
                                          green[cell][layout::g(p, run)] +
                                          blue[cell][layout::b(p, run)]);
            });
            break;
        }
        case targa_sixteen: {
            const uint8_t(*red)[256] = parts_[0] + row;
            const uint8_t(*green)[256] = parts_[1] + row;
            const uint8_t(*blue)[256] = parts_[2] + row;
            each_pixel<layout>(run, count, x, out, [&](const uint8_t* p, int cell) {
                const int r = layout::r(p, run), g = layout::g(p, run), b = layout::b(p, run);
                // Dark pixels go to the half-bright colours, tripled for this pixel only.
                if (r < 85 && g < 85 && b < 85 && half_bright_)
                    return static_cast<index>(8 + red[cell][3 * r] + green[cell][3 * g] +
                                              blue[cell][3 * b]);
                return static_cast<index>(red[cell][r] + green[cell][g] + blue[cell][b]);
            });
            break;
        }
        case targa_few_greys:
            each_pixel<layout>(run, count, x, out, [&](const uint8_t* p, int cell) {
                return static_cast<index>(
                    cells[cell][(37 * layout::r(p, run) + 40 * layout::g(p, run) +
                                 32 * layout::b(p, run)) /
                                109]);
            });
            break;
        case targa_many_greys:
            each_pixel<layout>(run, count, x, out, [&](const uint8_t* p, int) {
                return static_cast<index>(
                    (37 * layout::r(p, run) + 40 * layout::g(p, run) + 32 * layout::b(p, run)) /
                        116 +
                    16);
            });
            break;
        default:
            for (int i = 0; i < count; ++i) out[i] = 0;
            break;
    }
}

template <typename index>
void targa_row_indexes::map_into(const rgb_run& run, int count, int x, int y, index* out) const {
    // Targa's blue, green, red (and a fourth byte) and PNG's red, green, blue, alpha.
    if (run.step == 3 && run.red == 2 && run.green == 1 && run.blue == 0)
        map_with<fixed_layout<3, 2, 1, 0>>(run, count, x, y, out);
    else if (run.step == 4 && run.red == 2 && run.green == 1 && run.blue == 0)
        map_with<fixed_layout<4, 2, 1, 0>>(run, count, x, y, out);
    else if (run.step == 4 && run.red == 0 && run.green == 1 && run.blue == 2)
        map_with<fixed_layout<4, 0, 1, 2>>(run, count, x, y, out);
    else
        map_with<any_layout>(run, count, x, y, out);
}

void targa_row_indexes::map(const rgb_run& run, int count, int x, int y, int16_t* out) const {
    map_into(run, count, x, y, out);
}

void targa_row_indexes::map(const rgb_run& run, int count, int x, int y, uint8_t* out) const {
    map_into(run, count, x, y, out);
}
