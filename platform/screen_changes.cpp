/*
 * Compares two frames row by row and grows one rectangle over each unbroken run of differing rows.
 * An equal row ends the run, and too many runs are merged into one rectangle.
 */
#include "platform/screen_changes.h"

#include <algorithm>
#include <cstring>

std::vector<screen_rect> changed_rects(const uint32_t* before, const uint32_t* now, int width,
                                       int height, size_t most) {
    std::vector<screen_rect> rects;
    const auto row_bytes = static_cast<size_t>(width) * sizeof(uint32_t);
    bool open = false;  // the last rectangle takes the next differing row
    int left = 0, right = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* a = before + static_cast<size_t>(y) * width;
        const uint32_t* b = now + static_cast<size_t>(y) * width;
        if (std::memcmp(a, b, row_bytes) == 0) {
            open = false;
            continue;
        }
        // The row is known to differ somewhere, so both scans stop inside it without a bounds
        // test.
        int first = 0, last = width - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        if (open) {
            left = std::min(left, first);
            right = std::max(right, last);
            // Columns 5 to 7 in row 3, then 2 to 6 in row 4, give {2, 3, 6, 2}.
            rects.back() = {left, rects.back().y, right - left + 1, rects.back().h + 1};
        } else {
            left = first;
            right = last;
            rects.push_back({first, y, last - first + 1, 1});
            open = true;
        }
    }
    if (rects.size() > most) {
        int x0 = width, x1 = 0;
        for (const screen_rect& r : rects) {
            x0 = std::min(x0, r.x);
            x1 = std::max(x1, r.x + r.w);
        }
        // Rectangles are in row order, so the first has the top and the last the bottom.
        const screen_rect& last = rects.back();
        rects = {{x0, rects.front().y, x1 - x0, last.y + last.h - rects.front().y}};
    }
    return rects;
}
