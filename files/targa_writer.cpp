/*
 * Turns a rectangle of the picture into Targa pixels by looking each colour index up in the
 * palette. write_targa sends the header, prepares the XOR progress line and hands the sink to one
 * of three row loops, which go from y0 upwards. The two filters keep a sliding window in the byte
 * rows: row 0 is the newest, and shift_rows ages the others before read_picture_row refills
 * row_pixels. Whatever lies outside the region or the buffers counts as colour index 0. A failed
 * pixel write ends the loop with false.
 */
#include "files/targa_writer.h"

#include <cstring>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/targa_format.h"

namespace {

// n must be 0 to 3; it is not checked here.
uint8_t* byte_row(int n) {
    return n == 0 ? row_pixels : byte_rows[n - 1];
}

// The columns of the region that the byte rows can hold.
struct columns {
    int first = 0, count = 0;
};

// Clips to the buffer in picture columns, not region offsets: x0 = -5 and w = 10 give first 0 and
// count 5. With no column left the count is 0, and the copies and clears then do nothing.
columns held_columns(int x0, int w) {
    int first = x0 < 0 ? 0 : x0;
    int last = x0 + w - 1 < plane_buffer_bytes ? x0 + w - 1 : plane_buffer_bytes - 1;
    return last < first ? columns{} : columns{first, last - first + 1};
}

// Each byte row takes the one below it: n from n - 1.
void shift_rows(int oldest, const columns& held) {
    // From the oldest down, so that each row is copied on before it is overwritten.
    for (int n = oldest; n > 0; --n)
        std::memcpy(byte_row(n) + held.first, byte_row(n - 1) + held.first,
                    static_cast<size_t>(held.count));
}

// Both corners belong to the region: x0 = 10 and x1 = 19 give w = 10.
struct region {
    int x0, y0, x1, y1, w, h;

    // The colour index at column offset d of a byte row. Beyond the region,
    // outside the buffers, and in a row that does not exist it is 0.
    int index(const uint8_t* row, int d) const {
        // The filters rely on this at their edges: they ask for offsets past the last column and
        // pass nullptr for a row above the top.
        if (row == nullptr || d < 0 || d >= w) return 0;
        const int x = x0 + d;
        return x < 0 || x >= plane_buffer_bytes ? 0 : row[x];
    }
    // Call it in pairs with the same y: the second XOR line restores what the first one changed.
    void progress(int y) const {
        drv_line(static_cast<int16_t>(x0), static_cast<int16_t>(y), static_cast<int16_t>(x0 + w),
                 static_cast<int16_t>(y));
    }
};

// Adds up palette components, not indexes, since neighbouring indexes need not be similar colours.
struct rgb_sum {
    int32_t red = 0, green = 0, blue = 0;
    void add(int index, int weight) {
        const rgb_entry& e = palette[index];
        red += weight * e.red;
        green += weight * e.green;
        blue += weight * e.blue;
    }
};

// Targa stores blue first. The casts keep the low eight bits, so components must already be 0 to
// 255.
bool write_pixel(byte_sink& sink, int32_t red, int32_t green, int32_t blue) {
    const uint8_t bgr[3] = {static_cast<uint8_t>(blue), static_cast<uint8_t>(green),
                            static_cast<uint8_t>(red)};
    return sink.write(bgr, 3);
}

// Both filters' full weights add up to 16, so an area of one colour keeps it: 16 * 200 / 16 = 200.
// Fractions are dropped.
bool write_sum(byte_sink& sink, const rgb_sum& s) {
    return write_pixel(sink, s.red / 16, s.green / 16, s.blue / 16);
}

bool write_plain(byte_sink& sink, const region& r) {
    for (int y = r.y0; y <= r.y1; ++y) {
        // Read before the progress line is drawn, so that the inverted pixels do not get into the
        // file.
        read_picture_row(static_cast<int16_t>(y));
        r.progress(y);
        for (int d = 0; d < r.w; ++d) {
            const rgb_entry& e = palette[r.index(row_pixels, d)];
            if (!write_pixel(sink, e.red, e.green, e.blue)) {
                r.progress(y);
                return false;
            }
        }
        r.progress(y);
    }
    return true;
}

// Rows a (oldest) to d (newest) of the 4 x 4 filter.
constexpr int half_weights[4][4] = {{0, 1, 1, 0}, {1, 2, 2, 1}, {1, 2, 2, 1}, {0, 1, 1, 0}};

// Each output pixel takes a 4 x 4 block, and blocks start two columns and two rows apart, so
// neighbours overlap by half.
bool write_half_size(byte_sink& sink, const region& r, int out_w, int out_h) {
    const columns held = held_columns(r.x0, r.w);
    for (int16_t n = 0; n < 4; ++n)
        clear_row_buffer(n, static_cast<int16_t>(held.count), static_cast<int16_t>(held.first));
    int written = 0;
    // Counts output rows, not picture rows: with h = 20 there are 7, and the loop ends after step
    // 14.
    for (int y = r.y0; written < out_h; ++y) {
        shift_rows(3, held);
        // Only a region too small for one output row reads past its top.
        const bool inside = y <= r.y1;
        if (inside) {
            read_picture_row(static_cast<int16_t>(y));
            r.progress(y);
        } else {
            clear_row_buffer(0, static_cast<int16_t>(held.count), static_cast<int16_t>(held.first));
        }
        const int step = y - r.y0;
        // Output falls at steps 2, 4, 6 and so on. At step 2 just three rows have come in, so the
        // oldest is still the cleared one.
        if (step >= 2 && step % 2 == 0) {
            for (int m = 0; m < out_w; ++m) {
                // Pixel 0 covers offsets 1 to 4, pixel 1 offsets 3 to 6.
                const int k = 1 + 2 * m;
                rgb_sum s;
                for (int row = 0; row < 4; ++row)
                    for (int i = 0; i < 4; ++i)
                        if (half_weights[row][i] != 0)
                            s.add(r.index(byte_row(3 - row), k + i), half_weights[row][i]);
                if (!write_sum(sink, s)) {
                    if (inside) r.progress(y);
                    return false;
                }
            }
            ++written;
        }
        if (inside) r.progress(y);
    }
    return true;
}

// One smoothed output row from the rows below, at and above it.
bool write_smoothed_row(byte_sink& sink, const region& r, const uint8_t* below,
                        const uint8_t* centre, const uint8_t* above) {
    // At the last column k + 1 equals w, which index() answers with 0; the weights there still add
    // up to 16.
    for (int k = 0; k < r.w; ++k) {
        rgb_sum s;
        if (k == 0) {
            // No column left of the region: the weights add up to 12.
            s.add(r.index(below, 0), 2);
            s.add(r.index(below, 1), 1);
            s.add(r.index(centre, 0), 4);
            s.add(r.index(centre, 1), 2);
            s.add(r.index(above, 0), 2);
            s.add(r.index(above, 1), 1);
        } else {
            s.add(r.index(below, k - 1), 1);
            s.add(r.index(below, k), 2);
            s.add(r.index(below, k + 1), 1);
            s.add(r.index(centre, k - 1), 2);
            s.add(r.index(centre, k), 4);
            s.add(r.index(centre, k + 1), 2);
            s.add(r.index(above, k - 1), 1);
            s.add(r.index(above, k), 2);
            s.add(r.index(above, k + 1), 1);
        }
        if (!write_sum(sink, s)) return false;
    }
    return true;
}

// Output runs one row behind the reading: row y - 1 is written once row y is in, and the extra
// turn at y1 + 1 writes the last one. So h rows come out, as the header promises.
bool write_smoothed(byte_sink& sink, const region& r) {
    const columns held = held_columns(r.x0, r.w);
    for (int16_t n = 0; n < 3; ++n)
        clear_row_buffer(n, static_cast<int16_t>(held.count), static_cast<int16_t>(held.first));
    for (int y = r.y0; y <= r.y1 + 1; ++y) {
        const bool inside = y <= r.y1;
        bool ok = true;
        if (inside) {
            shift_rows(2, held);
            read_picture_row(static_cast<int16_t>(y));
            r.progress(y);
            // For the first output row, byte row 2 still holds the zeros cleared above, standing
            // for the row below the region.
            if (y > r.y0) ok = write_smoothed_row(sink, r, byte_row(2), byte_row(1), byte_row(0));
            // Drawn again before ok is tested, so a failure leaves no line behind.
            r.progress(y);
        } else {
            // The row above the region counts as colour index 0.
            ok = write_smoothed_row(sink, r, byte_row(1), byte_row(0), nullptr);
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Bad buffer numbers, empty counts and starts outside the buffer are ignored; a count running past
// the end is cut short.
void clear_row_buffer(int16_t buffer, int16_t count, int16_t first) {
    if (buffer < 0 || buffer > 3 || count <= 0 || first < 0 || first >= plane_buffer_bytes) return;
    const int n = first + count > plane_buffer_bytes ? plane_buffer_bytes - first : count;
    std::memset(byte_row(buffer) + first, 0, static_cast<size_t>(n));
}

bool write_targa(byte_sink& sink, int16_t mode, const rect& area) {
    const region r{
        area.x0, area.y0, area.x1, area.y1, area.x1 - area.x0 + 1, area.y1 - area.y0 + 1};
    int out_w = r.w, out_h = r.h;
    // The size must match what write_half_size produces: w = 20 gives 7 pixels, the last block
    // covering offsets 13 to 16.
    if (mode == targa_half_size) {
        // A region under 8 pixels still gives one pixel, from colour index 0
        // beyond its edges.
        out_w = r.w / 2 - 3 < 1 ? 1 : r.w / 2 - 3;
        out_h = r.h / 2 - 3 < 1 ? 1 : r.h / 2 - 3;
    }
    // The header is built in the shared last_targa_header, so that keeps this file's values
    // afterwards, even if the write fails.
    targa_header& header = last_targa_header;
    header = targa_header{};
    header.image_type = targa_true_colour;
    header.width = static_cast<uint16_t>(out_w);
    header.height = static_cast<uint16_t>(out_h);
    header.bits_per_pixel = 24;
    uint8_t bytes[targa_header_bytes];
    store_targa_header(header, bytes);
    sink.write(bytes, sizeof bytes);  // a failure shows at the first pixel

    // The row loops draw their progress lines with this mode and colour, so both are set before
    // any of them starts.
    drv_set_mode(write_xor);
    drv_set_colour(255);
    switch (mode) {
        case targa_plain:
            return write_plain(sink, r);
        case targa_half_size:
            return write_half_size(sink, r, out_w, out_h);
        case targa_smoothed:
            return write_smoothed(sink, r);
        // The header has already gone to the sink by now; false tells the caller to give the
        // output up.
        default:
            return false;
    }
}

// Through a temporary file, so that a failed write keeps the old file.
int16_t write_targa_file(int16_t mode, const rect& area, const char* name) {
    return save_file_through_temporary(
        name, [&](byte_sink& sink) { return write_targa(sink, mode, area); });
}
