#include "tools/fill_span.h"

#include <cmath>
#include <cstdlib>

#include "core/input.h"
#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/random_numbers.h"
#include "tools/row_painting.h"
#include "tools/spray.h"

namespace {

// The range colour at `part` of the way (in units of `whole`), clamped to
// the range; the position is bounded first so that the conversion is exact.
int16_t gradient_colour(double part, double whole) {
    int n = range_last - range_first + 1;
    double t = n * part / whole;
    if (!(t > -1.0)) t = -1.0;  // also NaN
    if (t > n) t = n;
    int k = range_first + static_cast<int>(t);
    if (k < range_first) k = range_first;
    if (k > range_last) k = range_last;
    return word(k);
}

// Each pixel of a span in turn: its colour kept in span_colours when the
// row can take them, or else plotted at once.
class span_painter {
public:
    span_painter(int16_t xa, int16_t xb, int16_t y)
        : x_left_(xa), y_(y), as_row_(row_paintable(xa, xb, y)) {}
    void put(int16_t x, int16_t colour) {
        if (as_row_) {
            span_colours[pixels_] = colour;
        } else {
            drv_set_colour(colour);
            drv_plot(x, y_);
        }
        ++pixels_;
    }
    int pixels() const { return pixels_; }
    void finish() {
        if (as_row_) paint_span_colours(x_left_, y_, pixels_);
    }

private:
    int16_t x_left_, y_;
    bool as_row_;
    int pixels_ = 0;
};

void gradient_span(int16_t xa, int16_t xb, int16_t y) {
    span_painter span(xa, xb, y);
    const gradient_places places;
    for (int x = xa; x <= xb; ++x) {
        if (key_waiting()) break;
        // Without jitter each pixel's four draws give 0: they are made once
        // for the span, after it, which leaves the generator where they would.
        int16_t j = gradient_jitter == 0 ? int16_t{0} : spray_offset(gradient_jitter);
        span.put(word(x), places.colour(x, y, j));
    }
    if (gradient_jitter == 0) skip_randoms(4 * span.pixels());
    span.finish();
}

void pattern_span(int16_t xa, int16_t xb, int16_t y) {
    span_painter span(xa, xb, y);
    for (int x = xa; x <= xb; ++x) {
        if (key_waiting()) break;
        span.put(word(x), pattern_colour(x, y));
    }
    span.finish();
}

int wrap(int value, int size) {
    int m = value % size;
    return m < 0 ? m + size : m;
}

}  // namespace

gradient_places::gradient_places() {
    if (gradient.radius > 0) return;
    double gx = gradient.x1 - gradient.x0, gy = gradient.y1 - gradient.y0;
    len_ = std::sqrt(gx * gx + gy * gy);
    // A gradient of no length would divide by zero; give it one pixel.
    if (len_ == 0.0) len_ = 1.0;
    double a = std::atan2(gy, gx);
    cs_ = std::cos(a);
    sn_ = std::sin(a);
}

int16_t gradient_places::colour(int x, int y, int16_t jitter) const {
    if (gradient.radius > 0) {
        double dy = std::abs(gradient.y0 - y);
        double dx = std::abs(gradient.x0 - x);
        double d = std::sqrt(dx * dx + dy * dy);
        return gradient_colour(d + jitter, gradient.radius);
    }
    double p = (x - gradient.x0) * cs_ + (y - gradient.y0) * sn_ + jitter;
    return gradient_colour(p, len_);
}

int16_t pattern_colour(int x, int y) {
    int w = pattern_width < 1 ? 1 : pattern_width > pattern_side ? pattern_side : pattern_width;
    int h = pattern_height < 1 ? 1 : pattern_height > pattern_side ? pattern_side : pattern_height;
    return pattern_pixels[wrap(y, h) * w + wrap(x, w)];
}

span_style current_span_style() {
    if (event_button == 4) return span_style::solid;
    if (drawing_flags & flag_fill_gradient) return span_style::gradient;
    if (drawing_flags & flag_fill_pattern) return span_style::pattern;
    if (drawing_flags & flag_fill_solid) return span_style::solid;
    return span_style::none;
}

void fill_span(int16_t x_left, int16_t x_right, int16_t y) {
    if (x_left > x_right) return;
    switch (current_span_style()) {
        case span_style::gradient:
            gradient_span(x_left, x_right, y);
            break;
        case span_style::pattern:
            pattern_span(x_left, x_right, y);
            break;
        case span_style::solid:
            drv_line(x_left, y, x_right, y);
            break;
        case span_style::none:
            break;
    }
}
