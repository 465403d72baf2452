#include "imports/slide_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/input.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "files/byte_order.h"
#include "files/picture_writer.h"
#include "imports/import_source.h"
#include "imports/polygon_fill.h"
#include "imports/slide_colours.h"

namespace {

constexpr int head_bytes = 19;
constexpr int level_offset = 18;
constexpr int level_1_rest = 16;  // largest x, largest y, double aspect, 4 unused
constexpr int level_2_rest = 12;  // largest x, largest y, aspect x 10^7, 4 unused

enum : uint8_t {
    kind_offset_vector = 0xFB,
    kind_end = 0xFC,
    kind_solid_fill = 0xFD,
    kind_common_endpoint = 0xFE,
    kind_colour = 0xFF,
};

enum class record_kind { vector, offset_vector, end, solid_fill, common_endpoint, colour, other };

struct slide_record {
    record_kind kind = record_kind::end;
    uint16_t w = 0;
    uint16_t words[3] = {};  // vector: from-y, to-x, to-y; solid fill: x, y
    int8_t offsets[3] = {};  // offset vector: dy0, dx1, dy1; common endpoint: dy
};

// One record; false at the end of the file, a record cut short included.
bool read_record(import_source& source, slide_record& record) {
    uint8_t bytes[6];
    if (!source.read_all(bytes, 2)) return false;
    record.w = get_le16(bytes);
    const uint8_t high = static_cast<uint8_t>(record.w >> 8);
    if (record.w < 0x8000) {
        record.kind = record_kind::vector;
        if (!source.read_all(bytes, 6)) return false;
        for (int i = 0; i < 3; ++i) record.words[i] = get_le16(bytes + 2 * i);
        return true;
    }
    switch (high) {
        case kind_offset_vector:
            record.kind = record_kind::offset_vector;
            if (!source.read_all(bytes, 3)) return false;
            for (int i = 0; i < 3; ++i) record.offsets[i] = static_cast<int8_t>(bytes[i]);
            return true;
        case kind_end:
            record.kind = record_kind::end;
            return true;
        case kind_solid_fill:
            record.kind = record_kind::solid_fill;
            if (!source.read_all(bytes, 4)) return false;
            record.words[0] = get_le16(bytes);
            record.words[1] = get_le16(bytes + 2);
            return true;
        case kind_common_endpoint:
            record.kind = record_kind::common_endpoint;
            if (!source.read_all(bytes, 1)) return false;
            record.offsets[0] = static_cast<int8_t>(bytes[0]);
            return true;
        case kind_colour:
            record.kind = record_kind::colour;
            return true;
        default:
            record.kind = record_kind::other;
            return true;
    }
}

// Vector coordinates are unsigned words: sums with the signed offsets wrap.
struct point {
    uint16_t x = 0;
    uint16_t y = 0;
};

point offset(point p, int dx, int dy) {
    return point{static_cast<uint16_t>(p.x + dx), static_cast<uint16_t>(p.y + dy)};
}

// The ends of a line record and where it leaves the current point; false
// for records that draw no line.
bool line_of(const slide_record& r, point& current, point& from, point& to) {
    const int low = static_cast<int8_t>(r.w & 0xFF);
    switch (r.kind) {
        case record_kind::vector:
            from = point{r.w, r.words[0]};
            to = point{r.words[1], r.words[2]};
            current = from;
            return true;
        case record_kind::offset_vector:
            from = offset(current, low, r.offsets[0]);
            to = offset(current, r.offsets[1], r.offsets[2]);
            current = from;
            return true;
        case record_kind::common_endpoint:
            from = current;
            to = offset(current, low, r.offsets[0]);
            current = to;
            return true;
        default:
            return false;
    }
}

// How much wider than tall a pixel of the slide's screen was: the screen's
// aspect ratio against its largest x and y. Square (1) when the header
// gives no shape: a ratio that is zero, negative or not finite, a largest x
// or y of 0, or an aspect so near the largest x over y that the screen's
// columns could not tell them apart (a 640 by 480 screen of 4:3).
double read_pixel_shape(import_source& source, uint8_t level) {
    uint8_t rest[level_1_rest] = {};
    const size_t size = level == 1 ? level_1_rest : level_2_rest;
    source.read(rest, size);  // a header cut short leaves zeros: no records follow
    const uint16_t largest_x = get_le16(rest), largest_y = get_le16(rest + 2);
    double aspect = 0.0;
    if (level == 1) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | rest[4 + i];
        std::memcpy(&aspect, &bits, sizeof aspect);
    } else {
        aspect = get_le32(rest + 4) / 10000000.0;
    }
    if (!(aspect > 0.0) || !std::isfinite(aspect) || largest_x == 0 || largest_y == 0) return 1.0;
    const double square_width = aspect * largest_y;
    if (!std::isfinite(square_width) || std::abs(square_width - largest_x) < 0.5) return 1.0;
    const double shape = square_width / largest_x;
    // A shape so far from square that its inverse has no finite value gives
    // no scale at all.
    return std::isfinite(1.0 / shape) ? shape : 1.0;
}

void set_slide_palette() {
    for (int i = 0; i < 256; ++i) palette[i] = slide_colour_rgb(static_cast<int16_t>(i));
    std::memcpy(saved_palette, palette, sizeof saved_palette);
    drv_set_palette(0, 255, palette);
}

// The factor that brings the largest coordinate to the last pixel; none
// when that coordinate is 0.
double fit_factor(int16_t screen_size, double stretch, uint16_t largest) {
    if (largest == 0) return std::numeric_limits<double>::infinity();
    return (screen_size - 1) / (stretch * largest);
}

}  // namespace

bool read_slide(import_source& source) {
    uint8_t head[head_bytes];
    if (!source.read_all(head, head_bytes)) return false;
    const uint8_t level = head[level_offset];
    if (level != 1 && level != 2) return false;
    const double pixel_shape = read_pixel_shape(source, level);
    const int32_t records_at = head_bytes + (level == 1 ? level_1_rest : level_2_rest);

    // Wide pixels stretch the slide across, tall ones narrow it, so that it
    // keeps the shape it had on its screen; the fit below scales both alike.
    double sx = pixel_shape, sy = 1.0;
    if (!(sx > 0.0) || !std::isfinite(sx)) sx = 1.0;

    set_slide_palette();
    polygon.scaled = 0;

    slide_record record;
    point current, from, to;
    uint16_t max_x = 0, max_y = 0;
    while (read_record(source, record) && record.kind != record_kind::end) {
        if (!line_of(record, current, from, to)) continue;
        max_x = std::max({max_x, from.x, to.x});
        max_y = std::max({max_y, from.y, to.y});
    }

    // A slide all on one axis is fitted by the other; a single point (or only
    // polygons) is drawn at its own size.
    double k = std::min(fit_factor(screen_width, sx, max_x), fit_factor(screen_height, sy, max_y));
    if (!std::isfinite(k)) k = 1.0;
    sx *= k;
    sy *= k;
    auto map_x = [&](double x) { return truncate_to_word(sx * x); };
    auto map_y = [&](double y) { return truncate_to_word(sy * y); };

    if (!source.seek(records_at)) return true;
    current = point{};
    bool in_polygon = false;
    bool last = false;
    while (!last) {
        // A waiting key makes this record the last; the key stays waiting.
        last = key_waiting();
        if (!read_record(source, record) || record.kind == record_kind::end) break;
        if (line_of(record, current, from, to)) {
            drv_line(map_x(from.x), map_y(from.y), map_x(to.x), map_y(to.y));
        } else if (record.kind == record_kind::colour) {
            drv_set_colour(static_cast<int16_t>(record.w & 0xFF));
        } else if (record.kind == record_kind::solid_fill) {
            const auto x = static_cast<int16_t>(record.words[0]);
            const auto y = static_cast<int16_t>(record.words[1]);
            if (!in_polygon) {
                in_polygon = true;
                polygon.n = 0;
            } else if (y < 0) {
                fill_polygon();
                in_polygon = false;
            } else if (polygon.n < polygon_vertex_max) {
                polygon.x[polygon.n] = map_x(x);
                polygon.y[polygon.n] = map_y(y);
                ++polygon.n;
            }
        }
    }
    return true;
}

bool import_slide(const char* name) {
    return import_file(name, "SLD", read_slide);
}
