#include "platform/screen_image.h"

#include <array>

#include "platform/chart_display.h"

namespace {

// One screen row: for each screen column, the page column it shows (or -1).
void column_map(std::vector<int>& columns) {
    const chart_display_state& d = chart_display();
    columns.resize(static_cast<size_t>(d.screen_width));
    for (int c = 0; c < d.screen_width; ++c) {
        int x = d.view_x + c / d.zoom;
        columns[static_cast<size_t>(c)] = x >= 0 && x < d.page.width() ? x : -1;
    }
}

// The page row shown on screen row r (from the top); -1 when outside.
int page_row(int r) {
    const chart_display_state& d = chart_display();
    int y = d.view_y + d.screen_height - 1 - r / d.zoom;
    return y >= 0 && y < d.page.height() ? y : -1;
}

// Unpacks one page row into bytes.
void unpack_row(int y, std::vector<uint8_t>& out) {
    const chart_page& page = chart_display().page;
    out.resize(static_cast<size_t>(page.width()));
    if (page.layout() == page_layout::packed8) {
        const uint16_t* words = page.row_words(y, 0);
        for (int x = 0; x < page.width(); ++x)
            out[static_cast<size_t>(x)] =
                static_cast<uint8_t>((x & 1) ? words[x >> 1] >> 8 : words[x >> 1]);
        return;
    }
    if (page.layout() == page_layout::planar) {
        std::fill(out.begin(), out.end(), 0);
        for (int p = 0; p < page.bits_per_pixel(); ++p) {
            const uint16_t* words = page.row_words(y, p);
            for (int x = 0; x < page.width(); ++x)
                out[static_cast<size_t>(x)] |=
                    static_cast<uint8_t>(((words[x >> 4] >> (x & 15)) & 1) << p);
        }
        return;
    }
    for (int x = 0; x < page.width(); ++x) out[static_cast<size_t>(x)] = page.pixel(x, y);
}

}  // namespace

indexed_image screen_indexes() {
    const chart_display_state& d = chart_display();
    indexed_image image{d.screen_width, d.screen_height, {}};
    image.pixels.assign(static_cast<size_t>(d.screen_width) * d.screen_height, 0);
    std::vector<int> columns;
    column_map(columns);
    std::vector<uint8_t> row;
    int last_y = -2;
    for (int r = 0; r < d.screen_height; ++r) {
        int y = page_row(r);
        if (y < 0) continue;
        if (y != last_y) unpack_row(y, row);
        last_y = y;
        uint8_t* out = image.pixels.data() + static_cast<size_t>(r) * d.screen_width;
        for (int c = 0; c < d.screen_width; ++c) {
            int x = columns[static_cast<size_t>(c)];
            if (x >= 0) out[c] = row[static_cast<size_t>(x)];
        }
    }
    return image;
}

indexed_image page_indexes() {
    const chart_page& page = chart_display().page;
    indexed_image image{page.width(), page.height(), {}};
    image.pixels.resize(static_cast<size_t>(page.width()) * page.height());
    std::vector<uint8_t> row;
    for (int r = 0; r < page.height(); ++r) {
        unpack_row(page.height() - 1 - r, row);
        std::copy(row.begin(), row.end(),
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(r) * page.width());
    }
    return image;
}

void screen_rgba(uint32_t* out) {
    const chart_display_state& d = chart_display();
    std::array<uint32_t, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        const rgb8& e = d.palette[i];
        colours[i] = 0xFF000000u | uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
    }
    std::vector<int> columns;
    column_map(columns);
    std::vector<uint8_t> row;
    std::vector<uint32_t> shown(static_cast<size_t>(d.screen_width));
    int last_y = -2;
    for (int r = 0; r < d.screen_height; ++r) {
        uint32_t* line = out + static_cast<size_t>(r) * d.screen_width;
        int y = page_row(r);
        if (y < 0) {
            std::fill_n(line, d.screen_width, colours[0]);
            continue;
        }
        if (y != last_y) {
            unpack_row(y, row);
            for (int c = 0; c < d.screen_width; ++c) {
                int x = columns[static_cast<size_t>(c)];
                shown[static_cast<size_t>(c)] =
                    x >= 0 ? colours[row[static_cast<size_t>(x)]] : colours[0];
            }
            last_y = y;
        }
        std::copy(shown.begin(), shown.end(), line);
    }
}
