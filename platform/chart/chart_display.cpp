#include "platform/chart/chart_display.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/chart/chart_operations.h"
#include "platform/presenter.h"

namespace {

chart_display_state display;
changed_rows changed{0, -1, true};

// Page rows from y0 to y1 (either way round) may have changed.
void mark_rows(int y0, int y1) {
    if (y0 > y1) std::swap(y0, y1);
    if (changed.first > changed.last) {
        changed.first = y0;
        changed.last = y1;
        return;
    }
    changed.first = std::min(changed.first, y0);
    changed.last = std::max(changed.last, y1);
}
void mark_everything() {
    changed.everything = true;
}

constexpr int block_words = 70;

uint8_t drawing_colour() {
    return static_cast<uint8_t>(display.colour) & display.page.colour_mask();
}

bool inside(int x, int y) {
    return x >= 0 && y >= 0 && x < display.page.width() && y < display.page.height();
}

void plot(int x, int y) {
    if (inside(x, y)) display.page.combine(x, y, drawing_colour(), display.mode);
}

// Write modes on the bits of a word that a mask selects; a stipple is a
// replace of the pixels with x + y even.
enum class line_mode { exclusive_or, inclusive_or, replace, stipple };

// The page as a line writes it: 2 (WordShift 1), 4 (2) or 16 (4, a bit of
// each plane) pixels a word, the drawing colour spread over a word in each
// plane.
template <int WordShift, line_mode Mode>
struct line_page {
    static constexpr int pixel_bits = 16 >> WordShift;
    static constexpr unsigned in_word = (1u << WordShift) - 1;
    static constexpr unsigned one_pixel = (1u << pixel_bits) - 1;
    int width = 0, height = 0;
    int planes = 1;  // packed pages are one plane
    ptrdiff_t row_step = 0, plane_step = 0;
    uint16_t* words = nullptr;
    uint16_t values[8] = {};

    explicit line_page(chart_page& page)
        : width(page.width()),
          height(page.height()),
          planes(WordShift == 4 ? page.bits_per_pixel() : 1),
          row_step(page.words_per_row()),
          plane_step(row_step * page.height()),
          words(page.row_words(0, 0)) {
        const uint8_t colour = drawing_colour();
        for (int p = 0; p < planes; ++p)
            values[p] = WordShift == 1      ? static_cast<uint16_t>(colour * 0x0101)
                        : WordShift == 2    ? static_cast<uint16_t>(colour * 0x1111)
                        : (colour >> p) & 1 ? uint16_t{0xFFFF}
                                            : uint16_t{0};
    }
    static uint16_t pixel_mask(int x) {
        return static_cast<uint16_t>(one_pixel
                                     << ((static_cast<unsigned>(x) & in_word) * pixel_bits));
    }
    void put(uint16_t* w, uint16_t mask) const {
        if constexpr (WordShift != 4) {
            *w = apply(*w, values[0], mask);
        } else {
            for (int p = 0; p < planes; ++p, w += plane_step) *w = apply(*w, values[p], mask);
        }
    }
    static uint16_t apply(uint16_t w, uint16_t value, uint16_t mask) {
        if constexpr (Mode == line_mode::exclusive_or)
            return static_cast<uint16_t>(w ^ (value & mask));
        if constexpr (Mode == line_mode::inclusive_or)
            return static_cast<uint16_t>(w | (value & mask));
        return static_cast<uint16_t>((w & ~mask) | (value & mask));
    }
};

// Bresenham's steps from (x0, y0) to (x1, y1), both ends included: at each
// step x, y or both move one pixel on.
struct line_steps {
    int dx, dy, sx, sy, err;
    line_steps(int x0, int y0, int x1, int y1)
        : dx(std::abs(x1 - x0)),
          dy(-std::abs(y1 - y0)),
          sx(x0 < x1 ? 1 : -1),
          sy(y0 < y1 ? 1 : -1),
          err(dx + dy) {}
    // One step on from (x, y); whether y moved.
    bool step(int& x, int& y) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 > dx) return false;
        err += dx;
        y += sy;
        return true;
    }
};

// The pattern restarts at bit 15 with every line, so a patterned line drawn
// twice in XOR cancels itself. Each pixel is found from the row's first
// word, kept as the line steps.
template <int WordShift, line_mode Mode>
void walk_line(int x0, int y0, int x1, int y1) {
    const line_page<WordShift, Mode> page(display.page);
    ptrdiff_t row = static_cast<ptrdiff_t>(y0) * page.row_step;
    uint16_t pattern = display.pattern;
    line_steps line(x0, y0, x1, y1);
    const ptrdiff_t row_move = line.sy * page.row_step;
    for (;;) {
        if ((pattern & 0x8000) && static_cast<unsigned>(x0) < static_cast<unsigned>(page.width) &&
            static_cast<unsigned>(y0) < static_cast<unsigned>(page.height) &&
            (Mode != line_mode::stipple || ((x0 + y0) & 1) == 0))
            page.put(page.words + row + (x0 >> WordShift), page.pixel_mask(x0));
        pattern = static_cast<uint16_t>((pattern << 1) | (pattern >> 15));
        if (x0 == x1 && y0 == y1) break;
        if (line.step(x0, y0)) row += row_move;
    }
}

// Where a solid line is on the page: a word and the pixel's bits in it,
// moved as the line steps.
template <int WordShift, line_mode Mode>
struct word_cursor {
    using page_type = line_page<WordShift, Mode>;
    const page_type& page;
    uint16_t* w;
    uint32_t mask;
    word_cursor(const page_type& p, int x, int y)
        : page(p), w(p.words + y * p.row_step + (x >> WordShift)), mask(p.pixel_mask(x)) {}
    void put() const { page.put(w, static_cast<uint16_t>(mask)); }
    void step_x(int sx) {
        if (sx == 0) return;
        if (sx > 0) {
            mask <<= page_type::pixel_bits;
            if (mask > 0xFFFF) {
                mask = page_type::one_pixel;
                ++w;
            }
        } else {
            mask >>= page_type::pixel_bits;
            if (mask == 0) {
                mask = page_type::one_pixel << (16 - page_type::pixel_bits);
                --w;
            }
        }
    }
    void step_y(ptrdiff_t words) { w += words; }
};

// Pages of a byte a pixel, where byte x of a row is pixel x.
template <line_mode Mode>
struct byte_cursor {
    uint8_t* p;
    uint8_t colour;
    byte_cursor(const line_page<1, Mode>& page, int x, int y)
        : p(reinterpret_cast<uint8_t*>(page.words + y * page.row_step) + x),
          colour(static_cast<uint8_t>(page.values[0])) {}
    void put() const {
        if constexpr (Mode == line_mode::exclusive_or)
            *p = static_cast<uint8_t>(*p ^ colour);
        else if constexpr (Mode == line_mode::inclusive_or)
            *p = static_cast<uint8_t>(*p | colour);
        else
            *p = colour;
    }
    void step_x(int sx) { p += sx; }
    void step_y(ptrdiff_t words) { p += 2 * words; }
};

template <int WordShift, line_mode Mode>
using solid_cursor =
    std::conditional_t<WordShift == 1 && std::endian::native == std::endian::little,
                       byte_cursor<Mode>, word_cursor<WordShift, Mode>>;

// The same pixels of a solid line, with the checks taken out of the steps:
// a line meets the page in one stretch of its steps, as x and y each only
// ever move one way. A shallow line steps along x at every step and a steep
// one along y, so the stretch ends where that axis leaves the page, or
// where the other one does.
template <int WordShift, line_mode Mode>
[[gnu::noinline]] void walk_solid_line(int x0, int y0, int x1, int y1) {
    const line_page<WordShift, Mode> page(display.page);
    const unsigned width = static_cast<unsigned>(page.width),
                   height = static_cast<unsigned>(page.height);
    line_steps line(x0, y0, x1, y1);
    const int dx = line.dx, dy = line.dy, sx = line.sx, sy = line.sy;
    const ptrdiff_t row_move = sy * page.row_step;
    const int steps = std::max(dx, -dy);
    int x = x0, y = y0, i = 0;
    // Up to the first pixel on the page.
    for (; static_cast<unsigned>(x) >= width || static_cast<unsigned>(y) >= height; ++i) {
        if (i == steps) return;
        line.step(x, y);
    }
    int err = line.err;
    solid_cursor<WordShift, Mode> at(page, x, y);
    // A shallow line keeps 2 * err >= dy, so x moves at every step, and a
    // steep one 2 * err <= dx; the other axis moves where the term says,
    // taken without a jump, as no guess of it holds for long.
    if (dx >= -dy) {
        const int last = std::min(steps, i + (sx > 0 ? page.width - 1 - x : x));
        for (;; ++i) {
            at.put();
            if (i == last) return;
            const bool minor = 2 * err <= dx;
            err += dy + (minor ? dx : 0);
            at.step_x(sx);
            y += minor ? sy : 0;
            if (static_cast<unsigned>(y) >= height) return;
            at.step_y(minor ? row_move : 0);
        }
    } else {
        const int last = std::min(steps, i + (sy > 0 ? page.height - 1 - y : y));
        for (;; ++i) {
            at.put();
            if (i == last) return;
            const bool minor = 2 * err >= dy;
            err += dx + (minor ? dy : 0);
            at.step_y(row_move);
            x += minor ? sx : 0;
            if (static_cast<unsigned>(x) >= width) return;
            at.step_x(minor ? sx : 0);
        }
    }
}

template <int WordShift>
void walk_line_in_mode(int x0, int y0, int x1, int y1) {
    const bool solid = display.pattern == 0xFFFF;
    switch (display.mode) {
        case mode_xor:
            if (solid) return walk_solid_line<WordShift, line_mode::exclusive_or>(x0, y0, x1, y1);
            return walk_line<WordShift, line_mode::exclusive_or>(x0, y0, x1, y1);
        case mode_or:
            if (solid) return walk_solid_line<WordShift, line_mode::inclusive_or>(x0, y0, x1, y1);
            return walk_line<WordShift, line_mode::inclusive_or>(x0, y0, x1, y1);
        case mode_disabled:
            return walk_line<WordShift, line_mode::stipple>(x0, y0, x1, y1);
        default:
            if (solid) return walk_solid_line<WordShift, line_mode::replace>(x0, y0, x1, y1);
            return walk_line<WordShift, line_mode::replace>(x0, y0, x1, y1);
    }
}

void query(int16_t* w) {
    const chart_page& page = display.page;
    std::fill_n(w, 16, int16_t{0});
    w[0] = static_cast<int16_t>(display.screen_width);
    w[1] = static_cast<int16_t>(display.screen_height);
    w[2] = static_cast<int16_t>(page.width());
    w[3] = static_cast<int16_t>(page.height());
    w[4] = static_cast<int16_t>(page.bits_per_pixel());
    w[6] = page.layout() == page_layout::planar ? 0 : 1;
    w[7] = static_cast<int16_t>(display.scroll_x);
    w[8] = static_cast<int16_t>(display.scroll_y);
    w[9] = static_cast<int16_t>(display.max_zoom);
    w[10] = static_cast<int16_t>(display.level);
    w[15] = display.circles ? 1 : 0;
}

void set_palette(const int16_t* w) {
    int first = w[0];
    int count = w[1];
    if (first < 0 || count < 1 || count > 16 || first + count > 256) return;
    for (int i = 0; i < count; ++i) {
        rgb8& e = display.palette[first + i];
        e.red = static_cast<uint8_t>(static_cast<uint16_t>(w[2 + 3 * i]) >> 8);
        e.green = static_cast<uint8_t>(static_cast<uint16_t>(w[3 + 3 * i]) >> 8);
        e.blue = static_cast<uint8_t>(static_cast<uint16_t>(w[4 + 3 * i]) >> 8);
    }
}

// Moves a rectangle between the page and a far buffer as rows of words.
void transfer_rows(const int16_t* w, bool to_page) {
    chart_page& page = display.page;
    int x0 = std::min(w[0], w[2]), x1 = std::max(w[0], w[2]);
    int y0 = w[1], y1 = w[3];
    int plane = w[6];
    far_address buffer{static_cast<uint16_t>(w[4]), static_cast<uint16_t>(w[5])};
    int ppw = page.pixels_per_word();
    int bits = page.layout() == page_layout::planar ? 1 : page.bits_per_pixel();
    if (page.layout() == page_layout::planar ? plane < 0 || plane >= page.bits_per_pixel()
                                             : plane != 0)
        return;
    size_t words = static_cast<size_t>((x1 - x0 + ppw) / ppw);
    size_t rows = static_cast<size_t>(std::abs(y1 - y0) + 1);
    // Never beyond the buffer the program registered: only whole rows that fit.
    size_t room_rows = far_room(buffer) / (words * 2);
    rows = std::min(rows, room_rows);
    if (rows == 0) return;
    auto* data = static_cast<unsigned char*>(far_resolve(buffer, rows * words * 2));
    if (data == nullptr) return;
    int step = y1 >= y0 ? 1 : -1;
    unsigned mask = (1u << bits) - 1;
    bool aligned = x0 >= 0 && x0 % ppw == 0 && x1 < page.width();
    for (size_t r = 0; r < rows; ++r) {
        int y = y0 + step * static_cast<int>(r);
        unsigned char* row = data + r * words * 2;
        if (y < 0 || y >= page.height()) {
            if (!to_page) std::memset(row, 0, words * 2);
            continue;
        }
        size_t whole = aligned ? static_cast<size_t>((x1 - x0 + 1) / ppw) : 0;
        uint16_t* page_row =
            page.row_words(y, page.layout() == page_layout::planar ? plane : 0) + x0 / ppw;
        if constexpr (std::endian::native == std::endian::little) {
            // The page's words are the row data's words.
            if (whole > 0 && to_page) std::memcpy(page_row, row, whole * 2);
            if (whole > 0 && !to_page) std::memcpy(row, page_row, whole * 2);
        } else {
            for (size_t k = 0; k < whole; ++k) {
                if (to_page)
                    page_row[k] = static_cast<uint16_t>(row[2 * k] | (row[2 * k + 1] << 8));
                else {
                    row[2 * k] = static_cast<unsigned char>(page_row[k]);
                    row[2 * k + 1] = static_cast<unsigned char>(page_row[k] >> 8);
                }
            }
        }
        for (size_t k = whole; k < words; ++k) {
            unsigned word = row[2 * k] | (row[2 * k + 1] << 8);
            if (!to_page) word = 0;
            for (int i = 0; i < ppw; ++i) {
                int x = x0 + static_cast<int>(k) * ppw + i;
                if (x > x1 || x >= page.width()) break;
                if (x < 0) continue;  // left of the page: read as 0, never written
                int shift = i * bits;
                if (to_page) {
                    unsigned v = (word >> shift) & mask;
                    if (page.layout() == page_layout::planar) {
                        unsigned old = page.pixel(x, y);
                        v = (old & ~(1u << plane)) | (v << plane);
                    }
                    page.set_pixel(x, y, static_cast<uint8_t>(v));
                } else {
                    unsigned v = page.pixel(x, y);
                    if (page.layout() == page_layout::planar) v = (v >> plane) & 1;
                    word |= (v & mask) << shift;
                }
            }
            if (!to_page) {
                row[2 * k] = static_cast<unsigned char>(word);
                row[2 * k + 1] = static_cast<unsigned char>(word >> 8);
            }
        }
    }
}

}  // namespace

void chart_display_configure(const machine_options& o) {
    display = chart_display_state{};
    display.screen_width = o.screen_width;
    display.screen_height = o.screen_height;
    display.max_zoom = o.max_zoom;
    display.scroll_x = o.scroll_x;
    display.scroll_y = o.scroll_y;
    display.level = o.level;
    display.circles = o.circles;
    display.page.configure(o.page_width, o.page_height, o.layout, o.planes);
    changed = {0, -1, true};
}

changed_rows chart_display_take_changed_rows() {
    return std::exchange(changed, changed_rows{});
}

const chart_display_state& chart_display() {
    return display;
}
chart_display_state& chart_display_for_tests() {
    return display;
}

void chart_draw_line(int x0, int y0, int x1, int y1) {
    if (y0 == y1 && display.pattern == 0xFFFF) {
        // A solid row: the same pixels as the steps below, a run at a time.
        int a = std::max(std::min(x0, x1), 0),
            b = std::min(std::max(x0, x1), display.page.width() - 1);
        if (y0 >= 0 && y0 < display.page.height() && a <= b)
            display.page.combine_span(a, b, y0, drawing_colour(), display.mode);
        return;
    }
    switch (display.page.pixels_per_word()) {
        case 2:
            return walk_line_in_mode<1>(x0, y0, x1, y1);
        case 4:
            return walk_line_in_mode<2>(x0, y0, x1, y1);
        default:
            return walk_line_in_mode<4>(x0, y0, x1, y1);
    }
}

void chart_draw_circle(int cx, int cy, int radius) {
    if (radius < 0) return;
    if (radius == 0) {
        plot(cx, cy);
        return;
    }
    // Midpoint circle; each point of the outline is plotted once, so XOR
    // drawing twice restores the picture.
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        int px[8] = {x, y, -y, -x, -x, -y, y, x};
        int py[8] = {y, x, x, y, -y, -x, -x, -y};
        for (int i = 0; i < 8; ++i) {
            bool duplicate = false;
            for (int j = 0; j < i; ++j) duplicate |= px[j] == px[i] && py[j] == py[i];
            if (!duplicate) plot(cx + px[i], cy + py[i]);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

void chart_fill_rect(int x0, int y0, int x1, int y1) {
    chart_page& page = display.page;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, page.width() - 1);
    y1 = std::min(y1, page.height() - 1);
    if (x0 > x1) return;
    const uint8_t colour = drawing_colour();
    const int mode = display.mode;
    for (int y = y0; y <= y1; ++y) page.combine_span(x0, x1, y, colour, mode);
}

void chart_display_entry(far_call_registers& registers) {
    if (registers.ax == op_open) {
        far_address block{registers.bx, registers.cx};
        display.block = static_cast<int16_t*>(far_resolve(block, block_words * sizeof(int16_t)));
        return;
    }
    int16_t* w = display.block;
    if (w == nullptr) return;
    switch (registers.ax) {
        case op_query:
            query(w);
            break;
        case op_clear:
            display.page.clear(static_cast<uint8_t>(w[0]));
            mark_everything();
            ++display.changes;
            break;
        case op_fill_rect:
            chart_fill_rect(w[0], w[1], w[2], w[3]);
            mark_rows(w[1], w[3]);
            ++display.changes;
            break;
        case op_set_zoom:
            display.zoom = std::clamp<int16_t>(w[0], 1, static_cast<int16_t>(display.max_zoom));
            mark_everything();
            ++display.changes;
            break;
        case op_set_view_y:
            display.view_y = w[0];
            mark_everything();
            ++display.changes;
            break;
        case op_set_view_x:
            display.view_x = w[0];
            mark_everything();
            ++display.changes;
            break;
        case op_set_mode:
            display.mode = w[0];
            break;
        case op_set_colour:
            display.colour = w[0];
            break;
        case op_set_pattern:
            display.pattern = static_cast<uint16_t>(w[0]);
            break;
        case op_plot:
            plot(w[0], w[1]);
            mark_rows(w[1], w[1]);
            ++display.changes;
            break;
        case op_line:
            chart_draw_line(w[0], w[1], w[2], w[3]);
            mark_rows(w[1], w[3]);
            ++display.changes;
            break;
        case op_circle:
            if (display.circles) {
                chart_draw_circle(w[0], w[1], w[2]);
                mark_rows(w[1] - std::abs(w[2]) - 1, w[1] + std::abs(w[2]) + 1);
                ++display.changes;
            }
            break;
        case op_set_fill_colour:
            display.fill_colour = w[0];
            break;
        case op_colour_mode:
            display.colour_mode = w[0];
            break;
        case op_read_row:
            transfer_rows(w, false);
            break;
        case op_write_row:
            transfer_rows(w, true);
            mark_rows(w[1], w[3]);
            ++display.changes;
            break;
        case op_set_palette:
            set_palette(w);
            mark_everything();
            ++display.changes;
            break;
        case op_wait:
            current_presenter().display_waited();
            break;
        default:
            break;  // 3, 4 and 23 have no visible effect; unknown operations do nothing
    }
}
