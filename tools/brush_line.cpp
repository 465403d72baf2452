#include "tools/brush_line.h"

#include <cstdlib>

#include "core/input.h"
#include "core/words.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/spray.h"
#include "tools/stroke_mask.h"

namespace {

int16_t sign(int v) {
    return word((v > 0) - (v < 0));
}

// The dabs of the line, each handed to dab(x, y, dx, dy).
template <class Dab>
void walk_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t step, Dab dab) {
    dab(x0, y0, 0, 0);
    // The distances and the error term in 32 bits: a line between any two
    // 16-bit points, however long, is walked whole.
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int16_t sx = sign(x1 - x0), sy = sign(y1 - y0);
    bool steep = dy > dx;
    if (steep) {
        int t = dx;
        dx = dy;
        dy = t;
    }
    int err = 2 * dy - dx;
    int16_t n = (drawing_flags & flag_spray) ? spray_density : int16_t{0};
    int16_t count = 0;
    int16_t x = x0, y = y0;
    for (int i = 0; i < dx; ++i) {
        if (key_waiting()) break;
        if (n > 1) {
            for (int k = 0; k < n; ++k) {
                colour_step(count, step);
                int16_t oy = spray_offset(spray_radius);
                int16_t ox = spray_offset(spray_radius);
                dab(word(x + ox), word(y + oy), 0, 0);
            }
        } else {
            colour_step(count, step);
            dab(x, y, sx, sy);
        }
        if (steep) {
            y = word(y + sy);
        } else {
            x = word(x + sx);
        }
        if (err >= 0) {
            // The corner dab keeps the line 4-connected.
            dab(x, y, sx, sy);
            if (steep) {
                x = word(x + sx);
            } else {
                y = word(y + sy);
            }
            err -= 2 * dx;
        }
        err += 2 * dy;
    }
    dab(x, y, 0, 0);
}

}  // namespace

void brush_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t shape, int16_t step) {
    const bool sprayed = (drawing_flags & flag_spray) && spray_density > 1;
    if (shape == brush_disc && !sprayed && stroke_mask_usable(x0, y0, x1, y1) &&
        stroke_mask_path_usable()) {
        // Whole discs at both ends, outlines between: the line's points say
        // it all.
        walk_line(x0, y0, x1, y1, step,
                  [](int16_t x, int16_t y, int16_t, int16_t) { stroke_mask_path_point(x, y); });
        stroke_mask_paint_path();
        return;
    }
    if (shape == brush_disc && stroke_mask_usable(x0, y0, x1, y1)) {
        // In one colour and replace mode the stroke is the union of its dabs.
        walk_line(x0, y0, x1, y1, step, [](int16_t x, int16_t y, int16_t dx, int16_t dy) {
            stroke_mask_dab(x, y, dx != 0 || dy != 0);
        });
        stroke_mask_paint();
        return;
    }
    walk_line(x0, y0, x1, y1, step, [shape](int16_t x, int16_t y, int16_t dx, int16_t dy) {
        dab_brush(x, y, dx, dy, shape);
    });
}
