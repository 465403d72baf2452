/*
 * Scales a picture into a target rectangle by taking the nearest pixel. place builds tables of the
 * picture column and row behind each target pixel, shown searches them for where a picture area
 * lands, and draw fills only that part. place has to run first, and again when a size or the
 * target changes.
 */
#include "platform/screen_scaling.h"

#include <algorithm>
#include <cstring>

namespace {

// The picture pixel under the middle of each of `shown` drawable pixels.
std::vector<int> sample_map(int picture, int shown) {
    std::vector<int> map(static_cast<size_t>(std::max(shown, 0)));
    // Four pixels shown on six give 0, 1, 1, 2, 3, 3.
    for (int d = 0; d < shown; ++d)
        map[static_cast<size_t>(d)] =
            static_cast<int>((int64_t{2} * d + 1) * picture / (int64_t{2} * shown));
    return map;
}

// The first and past-the-last drawable pixels showing picture pixels
// `from` .. `to` - 1.
std::pair<int, int> span(const std::vector<int>& map, int from, int to) {
    // The map never falls, so a binary search works; in that example pixels 1 to 2 give {1, 4}.
    // When shrinking, a pixel that is never sampled gives an empty span.
    auto first = std::lower_bound(map.begin(), map.end(), from);
    auto last = std::lower_bound(first, map.end(), to);
    return {static_cast<int>(first - map.begin()), static_cast<int>(last - map.begin())};
}

}  // namespace

void scaled_picture::place(int width, int height, screen_rect target) {
    width_ = width;
    target_ = target;
    columns_ = sample_map(width, target.w);
    rows_ = sample_map(height, target.h);
}

screen_rect scaled_picture::shown(screen_rect area) const {
    auto [x0, x1] = span(columns_, area.x, area.x + area.w);
    auto [y0, y1] = span(rows_, area.y, area.y + area.h);
    return {target_.x + x0, target_.y + y0, x1 - x0, y1 - y0};
}

void scaled_picture::draw(const uint32_t* picture, screen_rect area, uint32_t* out, size_t pitch,
                          int out_x, int out_y) const {
    const screen_rect d = shown(area);
    if (d.w <= 0 || d.h <= 0) return;
    // out's first pixel stands for (out_x, out_y), which must not lie beyond the drawn part; pitch
    // counts bytes, hence the char pointer.
    auto row_at = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(out) +
                                           static_cast<size_t>(y - out_y) * pitch) +
               (d.x - out_x);
    };
    int last_source = -1;
    for (int y = d.y; y < d.y + d.h; ++y) {
        const int source = rows_[static_cast<size_t>(y - target_.y)];
        uint32_t* row = row_at(y);
        // last_source starts at -1, so the first row is never copied from above the drawn part.
        if (source == last_source) {
            // Rows scaled up from the same picture row are alike.
            std::memcpy(row, row_at(y - 1), static_cast<size_t>(d.w) * sizeof(uint32_t));
            continue;
        }
        last_source = source;
        const uint32_t* from = picture + static_cast<size_t>(source) * width_;
        const int* column = columns_.data() + (d.x - target_.x);
        for (int x = 0; x < d.w; ++x) row[x] = from[column[x]];
    }
}
