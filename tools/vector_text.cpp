// Text along a baseline in the loaded vector font, in 16.16 fixed point.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/brush_line.h"
#include "tools/vector_font.h"

namespace {

constexpr int16_t flag_underline = 1;
constexpr int16_t flag_slant = 4;
constexpr int16_t cycle_step = 2;
constexpr uint16_t pen_down = 0x8000;

struct fixed_point {
    int32_t x = 0, y = 0;
};

// 32-bit sums and products keep their low 32 bits, as the machine's did.
int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Truncated toward zero; a value no 32-bit word holds becomes the integer
// indefinite of the floating-point unit.
int32_t to_fixed(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int16_t pixel(int32_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
}

int16_t six_bits(unsigned v) {
    return static_cast<int16_t>((v & 0x20) ? int(v & 0x3F) - 64 : int(v & 0x3F));
}

fixed_point plus(fixed_point p, int64_t a, fixed_point u, int64_t b, fixed_point v) {
    return {wrap(p.x + a * u.x + b * v.x), wrap(p.y + a * u.y + b * v.y)};
}

// Whether p + a U + b V lies within the 16-bit pixel coordinates, unwrapped.
bool within(fixed_point p, int64_t a, fixed_point u, int64_t b, fixed_point v) {
    const int64_t x = p.x + a * u.x + b * v.x, y = p.y + a * u.y + b * v.y;
    return x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX;
}

// A character whose strokes or end would pass the coordinates' range
// would wrap round to the other side of the picture: it and the rest of
// the text are cut instead.
bool character_fits(fixed_point p, int32_t at, int32_t advance, fixed_point u, fixed_point v) {
    if (!within(p, advance, u, 0, v) || !within(p, 0, u, 1, v)) return false;
    const int32_t count = at >= 0 ? font_glyphs[at] & 0xFF : 0;
    for (int32_t k = 1; k < count; ++k) {
        const uint16_t point = font_glyphs[at + k];
        if (!within(p, six_bits(point >> 7), u, six_bits(point), v)) return false;
    }
    return true;
}

void stroke(fixed_point from, fixed_point to, int16_t brush) {
    if (brush != 0) {
        brush_line(pixel(from.x), pixel(from.y), pixel(to.x), pixel(to.y), brush, cycle_step);
    } else {
        drv_line(pixel(from.x), pixel(from.y), pixel(to.x), pixel(to.y));
    }
}

// The glyph's first word, or -1 when it has none or it would reach past the
// words the file held.
int32_t glyph_start(unsigned code) {
    if (code >= font_index_entries) return -1;
    const int32_t at = font_index[code];
    if (at < 0 || at >= font_glyph_words) return -1;
    const int32_t count = font_glyphs[at] & 0xFF;
    if (count > 1 && at + count > font_glyph_words) return -1;
    return at;
}

}  // namespace

void draw_text_along(const char* text, int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1,
                     int16_t w, int16_t h, int16_t flags, int16_t brush) {
    const size_t n = std::strlen(text);
    if (n == 0 || font_glyphs == nullptr) {
        x1 = word(x0 + 2);
        return;
    }
    if (x1 == x0 && y1 == y0) return;
    const double theta = std::atan2(double(y1 - y0), double(x1 - x0));
    const double sn = std::sin(theta), cs = std::cos(theta);
    const double height = font_height;
    const double along = w * 65536.0 / height;
    const double up = h * 65536.0 / height;
    const double lean = (flags & flag_slant) ? h * 65536.0 / (height * 4.0) : 0.0;
    // (a, b) turned by theta is (a cs - b sn, b cs + a sn): U is (along, 0)
    // turned, one font unit along the glyph's x; V is (lean, up), along its y.
    const fixed_point u{to_fixed(along * cs - 0.0 * sn), to_fixed(0.0 * cs + along * sn)};
    const fixed_point v{to_fixed(lean * cs - up * sn), to_fixed(up * cs + lean * sn)};

    fixed_point p{wrap(int64_t{x0} * 65536 - v.x), wrap(int64_t{y0} * 65536 - v.y)};
    const fixed_point start = p;
    for (size_t i = 0; i < n; ++i) {
        const int32_t at = glyph_start(static_cast<unsigned char>(text[i]));
        const int32_t advance = at >= 0 ? font_glyphs[at] >> 8 : font_height;
        if (!character_fits(p, at, advance, u, v)) break;
        if (at >= 0) {
            const int32_t count = font_glyphs[at] & 0xFF;
            fixed_point q = plus(p, 0, u, 1, v);
            for (int32_t k = 1; k < count; ++k) {
                const uint16_t point = font_glyphs[at + k];
                const fixed_point previous = q;
                q = plus(p, six_bits(point >> 7), u, six_bits(point), v);
                if (point & pen_down) stroke(previous, q, brush);
            }
        }
        p = fixed_point{to_fixed(double(p.x) + advance * double(u.x)),
                        to_fixed(double(p.y) + advance * double(u.y))};
    }
    if (brush != 0 && (flags & flag_underline)) stroke(start, p, brush);
    x1 = pixel(p.x);
}
