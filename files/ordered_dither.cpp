#include "files/ordered_dither.h"

uint8_t dither_thresholds[8][8];
int16_t dither_levels = 1;

namespace {

// The 2 x 2 seed, b(x, y): row y = 0 reads 0, 2; row y = 1 reads 3, 1.
constexpr int seed[2][2] = {{0, 2}, {3, 1}};

// B2n(x, y) = 4 * Bn(x mod n, y mod n) + b(x div n, y div n).
int bayer(int n, int x, int y) {
    if (n == 1) return 0;
    const int half = n / 2;
    return 4 * bayer(half, x % half, y % half) + seed[y / half][x / half];
}

}  // namespace

void build_dither_thresholds() {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dither_thresholds[y][x] =
                static_cast<uint8_t>(4.0 * bayer(8, x, y) * 255.0 / 256.0 + 0.5);
}

int16_t dither_level(int16_t value, int16_t x, int16_t y) {
    const int32_t a = int32_t{value} * dither_levels;
    int32_t level = a / 255;
    // Positions left of or below the picture still pick a cell of the table.
    if (dither_thresholds[y & 7][x & 7] < a % 255) ++level;
    return static_cast<int16_t>(level);
}
