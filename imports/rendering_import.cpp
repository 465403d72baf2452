#include "imports/rendering_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/input.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "files/byte_order.h"
#include "files/picture_writer.h"
#include "imports/import_source.h"
#include "imports/polygon_fill.h"

namespace {

constexpr int header_bytes = 128;
constexpr int level_offset = 111;

enum : uint8_t {
    record_ignored = 6,
    record_palette_start = 7,
    record_palette_entry = 8,
    record_palette_end = 9,
    record_polygon = 10,
};

constexpr int entry_bytes = 8;
constexpr int polygon_header_bytes = 8;
constexpr int vertex_bytes = 4;

// The record types of one import that it does not know: how often each
// came, and the order they first came in. A damaged file may hold little
// else, so each is named once, with its count.
struct unknown_types {
    uint32_t count[256] = {};
    uint8_t order[256] = {};
    int kinds = 0;

    void add(uint8_t type) {
        if (count[type]++ == 0) order[kinds++] = type;
    }
    void report() const {
        for (int i = 0; i < kinds; ++i) {
            const unsigned type = order[i];
            if (count[type] == 1)
                std::printf("unknown record type: %x\n", type);
            else
                std::printf("unknown record type: %x (%lu times)\n", type,
                            static_cast<unsigned long>(count[type]));
        }
    }
};

struct bounds {
    int16_t x_min = 8191, y_min = 8191, x_max = 0, y_max = 0;
};

// The vertex count of a polygon header; a negative count has no vertices.
int vertex_count(const uint8_t* header) {
    const auto n = static_cast<int16_t>(get_le16(header + 6));
    return n < 0 ? 0 : n;
}

// Widens the bounds with every vertex of a polygon; false, and the bounds
// as they were, when the file ends inside it.
bool measure_polygon(import_source& source, bounds& box) {
    uint8_t header[polygon_header_bytes];
    if (!source.read_all(header, sizeof header)) return false;
    bounds wider = box;
    for (int i = vertex_count(header); i > 0; --i) {
        uint8_t vertex[vertex_bytes];
        if (!source.read_all(vertex, sizeof vertex)) return false;
        const auto x = static_cast<int16_t>(get_le16(vertex));
        const auto y = static_cast<int16_t>(get_le16(vertex + 2));
        wider.x_min = std::min(wider.x_min, x);
        wider.x_max = std::max(wider.x_max, x);
        wider.y_min = std::min(wider.y_min, y);
        wider.y_max = std::max(wider.y_max, y);
    }
    box = wider;
    return true;
}

bounds first_pass(import_source& source, unknown_types& unknown) {
    bounds box;
    uint8_t type = 0;
    while (source.read_all(&type, 1)) {
        bool complete = true;
        switch (type) {
            case record_ignored:
            case record_palette_start:
            case record_palette_end:
                break;
            case record_palette_entry:
                complete = source.skip(entry_bytes);
                break;
            case record_polygon:
                complete = measure_polygon(source, box);
                break;
            default:
                unknown.add(type);
                break;
        }
        if (!complete) break;
    }
    return box;
}

// The box's width (or height) fitted to the screen's; none for a box of no
// size. The sizes are taken as 32-bit numbers, so that a box wider than
// 32767 keeps its size.
float fit_factor(int16_t screen_size, int16_t low, int16_t high) {
    const int32_t size = int32_t{high} - low;
    if (size <= 0) return HUGE_VALF;
    return static_cast<float>(screen_size - 1) / static_cast<float>(size);
}

// Reads the polygon into the buffer (its first ten vertices, relative to the
// box) and fills it; false when the file ends inside it, which then draws
// nothing.
bool draw_polygon(import_source& source, const bounds& box) {
    uint8_t header[polygon_header_bytes];
    if (!source.read_all(header, sizeof header)) return false;
    const int n = vertex_count(header);
    const int kept = std::min(n, polygon_vertex_max);
    int16_t xs[polygon_vertex_max], ys[polygon_vertex_max];
    for (int i = 0; i < kept; ++i) {
        uint8_t vertex[vertex_bytes];
        if (!source.read_all(vertex, sizeof vertex)) return false;
        xs[i] = static_cast<int16_t>(static_cast<int16_t>(get_le16(vertex)) - box.x_min);
        ys[i] = static_cast<int16_t>(static_cast<int16_t>(get_le16(vertex + 2)) - box.y_min);
    }
    if (!source.skip(static_cast<uint32_t>(n - kept) * vertex_bytes)) return false;
    polygon.n = static_cast<int16_t>(kept);
    std::copy(xs, xs + kept, polygon.x);
    std::copy(ys, ys + kept, polygon.y);
    drv_set_colour(static_cast<int16_t>(get_le16(header + 2)));
    fill_polygon();
    return true;
}

int16_t clamp_channel(int16_t value) {
    return std::clamp<int16_t>(value, 0, 255);
}

}  // namespace

bool read_rendering(import_source& source) {
    uint8_t header[header_bytes];
    if (!source.read_all(header, sizeof header)) return false;
    const auto level = static_cast<int8_t>(header[level_offset]);
    if (level < 1 || level > 3) return false;

    // The first pass reads every record the second may draw: its account of
    // the unknown types stands for the whole import.
    unknown_types unknown;
    const bounds box = first_pass(source, unknown);
    unknown.report();
    // Polygons all on one column or one row are fitted by the other size; a
    // single point, or no polygon at all, is drawn at its own size.
    float k = std::min(fit_factor(screen_width, box.x_min, box.x_max),
                       fit_factor(screen_height, box.y_min, box.y_max));
    if (!std::isfinite(k)) k = 1.0f;
    polygon.scaled = 1;
    polygon.k = k;

    if (!source.seek(header_bytes)) return true;
    int16_t highest = 0;
    uint8_t type = 0;
    while (!key_waiting() && source.read_all(&type, 1)) {
        bool complete = true;
        switch (type) {
            case record_ignored:
                break;
            case record_palette_start:
                highest = 0;
                break;
            case record_palette_entry: {
                uint8_t entry[entry_bytes];
                complete = source.read_all(entry, sizeof entry);
                if (!complete) break;
                const auto index = static_cast<int16_t>(get_le16(entry));
                if (index < 0 || index > 255) break;
                // The display takes channels of 0 to 255 only.
                palette[index] =
                    rgb_entry{clamp_channel(static_cast<int16_t>(get_le16(entry + 2))),
                              clamp_channel(static_cast<int16_t>(get_le16(entry + 4))),
                              clamp_channel(static_cast<int16_t>(get_le16(entry + 6)))};
                highest = std::max(highest, index);
                break;
            }
            case record_palette_end:
                std::copy(palette, palette + highest + 1, saved_palette);
                drv_set_palette(0, std::min<int16_t>(highest, colour_count - 1), palette);
                break;
            case record_polygon:
                complete = draw_polygon(source, box);
                break;
            default:
                break;
        }
        if (!complete) break;
    }
    return true;
}

bool import_rendering(const char* name) {
    return import_file(name, "RND", read_rendering);
}
