/*
 * Walks a quarter circle in integer arithmetic and mirrors each position into the other quadrants.
 * walk_circle turns the positions into rows and points for callbacks, so draw_circle, which
 * paints, and trace_circle, which reports, share one shape. brush_circle takes the same walk but
 * lays dabs, carrying stamp_spacing_count from position to position.
 */
#include "tools/circles.h"

#include "core/input.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/fill_span.h"
#include "tools/spray.h"

namespace {

// One octant-free walk of the circle x^2 + y^2 = r^2 from (0, r) down to
// y = -1, choosing the next of the three neighbours by the error d.
struct circle_walk {
    // d holds (x+1)^2 + (y-1)^2 - r^2, the error of the diagonal neighbour, and each move must
    // keep it so. Radius 3 visits (0, 3) with d = -4, (1, 3) with -1, (2, 2) with 1, (3, 1) with 7
    // and (3, 0) with 8.
    int16_t x = 0, y = 0, d = 0;
    explicit circle_walk(int16_t r) : y(r), d(word(2 * (1 - r))) {}
    void diagonal() {
        x = word(x + 1);
        y = word(y - 1);
        d = word(d + 2 * (x - y) + 2);
    }
    void step() {
        if (d < 0) {
            if (2 * (d + y) - 1 <= 0) {
                x = word(x + 1);
                d = word(d + 2 * x + 1);
            } else {
                diagonal();
            }
        } else if (d > 0) {
            if (2 * (d - x) - 1 <= 0) {
                diagonal();
            } else {
                y = word(y - 1);
                d = word(d + 1 - 2 * y);
            }
        } else {
            diagonal();
        }
    }
};

void four_dabs(int16_t cx, int16_t cy, int16_t x, int16_t y, int16_t shape, bool sprayed) {
    const int sign_x[4] = {1, -1, -1, 1};
    const int sign_y[4] = {1, 1, -1, -1};
    int16_t kept = stamp_spacing_count;
    for (int i = 0; i < 4; ++i) {
        int16_t oy = 0, ox = 0;
        if (sprayed) {
            oy = spray_offset(spray_radius);
            ox = spray_offset(spray_radius);
        }
        dab_brush(word(cx + sign_x[i] * x + ox), word(cy + sign_y[i] * y + oy), 0, 0, shape);
        // The four symmetric dabs of a stamp paint or skip together.
        stamp_spacing_count = kept;
    }
}

// The rows and points of draw_circle in modes 1 and 2 (rows) or 0, handed
// to `row` (left, right, y) and `point` (x, y).
template <class Row, class Point>
void walk_circle(int16_t cx, int16_t cy, int16_t radius, int16_t mode, Row row, Point point) {
    circle_walk c(radius);
    // No y of the walk equals radius + 1, so the first position opens a row.
    int16_t last_row = word(radius + 1);
    do {
        int16_t x = c.x, y = c.y;
        int16_t left = word(cx - x), right = word(cx + x);
        int16_t above = word(cy + y), below = word(cy - y);
        if ((mode == circle_rows || mode == circle_spans) && y != last_row) {
            row(left, right, above);
            if (y > 0) row(left, right, below);
            last_row = y;
        } else {
            // A later position on a row already drawn lies one pixel further out, so its end
            // points alone widen the row.
            point(right, above);
            point(left, above);
            // At y = 0 both halves are row cy, which would be painted twice.
            if (y > 0) {
                point(left, below);
                point(right, below);
            }
        }
        if (c.y >= 0) c.step();
    } while (c.y >= 0);
}

}  // namespace

void draw_circle(int16_t cx, int16_t cy, int16_t radius, int16_t mode) {
    if (mode == circle_outline && driver_draws_circles) {
        drv_circle(cx, cy, radius);
        return;
    }
    auto plot = [](int16_t x, int16_t y) { drv_plot(x, y); };
    if (mode == circle_spans) {
        walk_circle(
            cx, cy, radius, mode, [](int16_t a, int16_t b, int16_t y) { fill_span(a, b, y); },
            plot);
    } else {
        walk_circle(
            cx, cy, radius, mode, [](int16_t a, int16_t b, int16_t y) { drv_line(a, y, b, y); },
            plot);
    }
}

void trace_circle(int16_t radius, int16_t mode, void (*pixels)(int16_t, int16_t, int16_t)) {
    // In mode 1, radius 1 gives the runs (0, 0, 1), (0, 0, -1) and (-1, 1, 0).
    walk_circle(0, 0, radius, mode, pixels, [pixels](int16_t x, int16_t y) { pixels(x, x, y); });
}

void brush_circle(int16_t cx, int16_t cy, int16_t radius, int16_t shape, int16_t step) {
    int16_t count = 0;
    // A density of 0 or 1 gives one stamp without offsets at each position, as when not spraying.
    int16_t n = (drawing_flags & flag_spray) ? spray_density : int16_t{0};
    int16_t spacing = stamp_spacing();
    circle_walk c(radius);
    do {
        int16_t kept = stamp_spacing_count;
        if (n > 1) {
            for (int i = 0; i < n; ++i) {
                colour_step(count, step);
                four_dabs(cx, cy, c.x, c.y, shape, true);
            }
        } else {
            colour_step(count, step);
            four_dabs(cx, cy, c.x, c.y, shape, false);
        }
        // The count moves on once a position, however many dabs were sprayed there: a spacing of 3
        // gives 0, 1, 2, 0.
        stamp_spacing_count = word(kept + 1);
        if (stamp_spacing_count >= spacing) stamp_spacing_count = 0;
        c.step();
        if (key_waiting()) break;
    } while (c.y >= 0);
}
