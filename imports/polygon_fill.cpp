/*
 * Fills the shared polygon row by row: finds where its edges cross the row, sorts the crossings
 * and draws a line between each pair. Callers set the vertices, n, scaled and k beforehand, and
 * the buffer keeps them afterwards. When scaled, each picture row is mapped back to the unscaled
 * vertices.
 */
#include "imports/polygon_fill.h"

#include <algorithm>
#include <cmath>

#include "driver/display_driver.h"

polygon_buffer polygon;

namespace {

int32_t truncate_to_long(double value) {
    // The negated test also catches NaN, which then gives 0; casting an out-of-range value would
    // be undefined.
    if (!(value > -2147483648.0)) return value < 0 ? INT32_MIN : 0;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

int16_t truncate_to_word(double value) {
    if (!(value > -32768.0)) return value < 0 ? INT16_MIN : 0;
    if (value >= 32767.0) return INT16_MAX;
    return static_cast<int16_t>(value);
}

void fill_polygon() {
    const int n = std::min<int>(polygon.n, polygon_vertex_max);
    if (n < 1) return;
    const bool scaled = polygon.scaled != 0;
    const float k = polygon.k;
    if (scaled && !(k > 0.0f && std::isfinite(k))) return;

    uint16_t low = 0xFFFF, high = 0;
    for (int i = 0; i < n; ++i) {
        const auto y = static_cast<uint16_t>(polygon.y[i]);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    int64_t first = low, last = high;
    if (scaled) {
        first = truncate_to_long(static_cast<float>(low) * k);
        // Added in 64 bits, since the truncated value may already be INT32_MAX.
        last = int64_t{truncate_to_long(static_cast<float>(high) * k)} + 1;
    }
    // Rows off the picture would only be clipped, line by line.
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, picture_height - 1);

    for (auto r = static_cast<int32_t>(first); r <= last; ++r) {
        // With k = 2, rows 6 and 7 both look at polygon row 3.
        const int32_t t = scaled ? truncate_to_long(static_cast<float>(r) / k) : r;
        uint16_t crossings[polygon_vertex_max];
        int count = 0;
        int previous = n - 1;
        for (int i = 0; i < n; ++i) {
            const int64_t y0 = static_cast<uint16_t>(polygon.y[previous]);
            const int64_t y1 = static_cast<uint16_t>(polygon.y[i]);
            // Counting y equal to t on one side only makes a vertex the outline passes through
            // count once, keeps the number of crossings even and skips level edges, so y1 - y0 is
            // never 0 below.
            if ((y0 > t) != (y1 > t)) {
                const int64_t x0 = static_cast<uint16_t>(polygon.x[previous]);
                const int64_t x1 = static_cast<uint16_t>(polygon.x[i]);
                // From (10, 2) to (20, 6) at t = 4: 10 + 2 * 10 / 4 = 15.
                crossings[count++] = static_cast<uint16_t>(x0 + (t - y0) * (x1 - x0) / (y1 - y0));
            }
            previous = i;
        }
        // At most ten: an insertion sort.
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && crossings[j - 1] > crossings[j]; --j)
                std::swap(crossings[j - 1], crossings[j]);
        const auto row = static_cast<int16_t>(r);
        for (int j = 0; j + 1 < count; j += 2) {
            if (scaled)
                drv_line(truncate_to_word(crossings[j] * k), row,
                         truncate_to_word(crossings[j + 1] * k), row);
            else
                drv_line(static_cast<int16_t>(crossings[j]), row,
                         static_cast<int16_t>(crossings[j + 1]), row);
        }
    }
}
