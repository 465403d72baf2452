/*
 * Turns the chart page, whose rows count from the bottom, into pictures with the top row first.
 * column_map and page_row find the page place behind each screen place, unpack_row brings any page
 * layout to one byte a pixel, and the public functions copy those bytes or look them up in the
 * palette. All of them read the state behind chart_display(), and planar rows share one scratch
 * buffer, so calls must not overlap on different threads.
 */
#include "platform/screen_image.h"

#include <algorithm>
#include <array>

#include "platform/chart/chart_display.h"

namespace {

// One screen row: for each screen column, the page column it shows (or -1).
void column_map(std::vector<int>& columns) {
    const chart_display_state& d = chart_display();
    columns.resize(static_cast<size_t>(d.screen_width));
    for (int c = 0; c < d.screen_width; ++c) {
        // At zoom 2 and view_x 10, screen columns 0 and 1 show page column 10, and 2 and 3 show
        // 11. The zoom must be at least 1.
        int x = d.view_x + c / d.zoom;
        columns[static_cast<size_t>(c)] = x >= 0 && x < d.page.width() ? x : -1;
    }
}

// The page row shown on screen row r (from the top); -1 when outside.
int page_row(int r) {
    const chart_display_state& d = chart_display();
    // The top screen row stays at page row view_y + screen_height - 1 whatever the zoom. With
    // view_y 0 and height 200, row 199 shows page row 0 at zoom 1 but page row 100 at zoom 2.
    int y = d.view_y + d.screen_height - 1 - r / d.zoom;
    return y >= 0 && y < d.page.height() ? y : -1;
}

// Kept between calls so that unpacking a planar row need not allocate each time.
std::vector<uint64_t>& planar_scratch() {
    static std::vector<uint64_t> scratch;
    return scratch;
}

// Unpacks one page row into bytes.
void unpack_row(int y, std::vector<uint8_t>& out) {
    const chart_page& page = chart_display().page;
    out.resize(static_cast<size_t>(page.width()));
    if (page.layout() == page_layout::packed8) {
        // Two pixels a word, the even column in the low byte.
        const uint16_t* words = page.row_words(y, 0);
        for (int x = 0; x < page.width(); ++x)
            out[static_cast<size_t>(x)] =
                static_cast<uint8_t>((x & 1) ? words[x >> 1] >> 8 : words[x >> 1]);
        return;
    }
    if (page.layout() == page_layout::planar) {
        // Eight pixels at a time: each byte of plane bits spreads into eight
        // output bytes through a table, shifted into the plane's bit.
        static const std::array<uint64_t, 256> spread = [] {
            std::array<uint64_t, 256> table{};
            // Bit i becomes the value 1 in byte i: 0b101 gives 0x10001.
            for (unsigned b = 0; b < 256; ++b)
                for (unsigned i = 0; i < 8; ++i)
                    if (b & (1u << i)) table[b] |= uint64_t{1} << (8 * i);
            return table;
        }();
        size_t groups = (static_cast<size_t>(page.width()) + 7) / 8;
        std::vector<uint64_t>& packed = planar_scratch();
        // The planes are ORed in below, so what the last row left has to be cleared.
        packed.assign(groups, 0);
        for (int p = 0; p < page.bits_per_pixel(); ++p) {
            const uint16_t* words = page.row_words(y, p);
            for (size_t g = 0; g < groups; ++g) {
                unsigned bits = (words[g / 2] >> (8 * (g % 2))) & 0xFF;
                // Each spread byte is 0 or 1, so the shift puts plane p at bit p of all eight
                // indexes without touching the bytes beside them.
                packed[g] |= spread[bits] << p;
            }
        }
        // Little-endian byte order of the groups is pixel order.
        for (int x = 0; x < page.width(); ++x)
            out[static_cast<size_t>(x)] =
                static_cast<uint8_t>(packed[static_cast<size_t>(x) / 8] >> (8 * (x % 8)));
        return;
    }
    // What remains is four pixels a word, the lowest four bits first: 0x4321 gives 1, 2, 3, 4.
    const uint16_t* words = page.row_words(y, 0);
    for (int x = 0; x < page.width(); ++x)
        out[static_cast<size_t>(x)] = static_cast<uint8_t>((words[x >> 2] >> (4 * (x & 3))) & 0xF);
}

}  // namespace

indexed_image screen_indexes() {
    const chart_display_state& d = chart_display();
    indexed_image image{d.screen_width, d.screen_height, {}};
    // Rows and columns outside the page are skipped below and keep this 0.
    image.pixels.assign(static_cast<size_t>(d.screen_width) * d.screen_height, 0);
    std::vector<int> columns;
    column_map(columns);
    std::vector<uint8_t> row;
    // Matches neither a page row nor the -1 for outside, so the first row shown is unpacked; rows
    // repeated by the zoom then reuse it.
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
        // Picture row 0 is the page's highest row.
        unpack_row(page.height() - 1 - r, row);
        std::copy(row.begin(), row.end(),
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(r) * page.width());
    }
    return image;
}

void screen_rgba(uint32_t* out, int first_row, int rows) {
    const chart_display_state& d = chart_display();
    // Both ends are held to the screen, and `rows` counts from the clamped start, so first_row -2
    // with 5 rows gives rows 0 to 4.
    const int first = std::clamp(first_row, 0, d.screen_height);
    const int end = rows < 0 ? d.screen_height : std::clamp(first + rows, first, d.screen_height);
    std::array<uint32_t, 256> colours{};
    // The palette is turned into finished pixels once a call, and any byte from unpack_row is a
    // valid place in the table.
    for (size_t i = 0; i < colours.size(); ++i) {
        const rgb8& e = d.palette[i];
        colours[i] = 0xFF000000u | uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
    }
    // At zoom 1 with the view's columns inside the page, each screen row is
    // a run of one page row: no column table, and packed pixels straight
    // from their words.
    const int vx = d.view_x, w = d.screen_width;
    if (d.zoom == 1 && vx >= 0 && vx + w <= d.page.width()) {
        std::vector<uint8_t> row;
        for (int r = first; r < end; ++r) {
            uint32_t* line = out + static_cast<size_t>(r - first) * w;
            int y = page_row(r);
            if (y < 0) {
                std::fill_n(line, w, colours[0]);
                continue;
            }
            if (d.page.layout() != page_layout::packed8) {
                unpack_row(y, row);
                for (int c = 0; c < w; ++c) line[c] = colours[row[static_cast<size_t>(vx + c)]];
                continue;
            }
            const uint16_t* words = d.page.row_words(y, 0);
            int c = 0;
            // An odd view_x starts in the high byte of a word. Taking that pixel alone lets the
            // loop read whole words: with view_x 3 and width 6, column 0 comes from word 1,
            // columns 1 to 4 from words 2 and 3, and column 5 from word 4.
            if (vx & 1) line[c++] = colours[words[vx >> 1] >> 8];
            for (const uint16_t* word = words + ((vx + c) >> 1); c + 1 < w; c += 2, ++word) {
                line[c] = colours[*word & 0xFF];
                line[c + 1] = colours[*word >> 8];
            }
            if (c < w) line[c] = colours[words[(vx + c) >> 1] & 0xFF];
        }
        return;
    }
    std::vector<int> columns;
    column_map(columns);
    std::vector<uint8_t> row;
    // The last page row in finished colours, so rows repeated by the zoom are plain copies.
    std::vector<uint32_t> shown(static_cast<size_t>(d.screen_width));
    int last_y = -2;
    for (int r = first; r < end; ++r) {
        uint32_t* line = out + static_cast<size_t>(r - first) * d.screen_width;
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

void screen_rows_showing(int first, int last, int& top, int& bottom) {
    const chart_display_state& d = chart_display();
    // Screen row r shows page row view_y + height - 1 - r / zoom.
    const int64_t base = int64_t{d.view_y} + d.screen_height - 1;
    // The reverse of page_row: higher page rows are higher on the screen, so `last` sets the top.
    // With view_y 0, height 200 and zoom 2, page rows 198 to 199 give screen rows 0 to 3.
    const int64_t from = (base - last) * d.zoom, to = (base - first) * d.zoom + d.zoom - 1;
    // The limits differ so that a range off the screen comes out empty: below it, top is the
    // height and bottom one less; above it, top is 0 and bottom -1.
    top = static_cast<int>(std::clamp<int64_t>(from, 0, d.screen_height));
    bottom = static_cast<int>(std::clamp<int64_t>(to, -1, d.screen_height - 1));
    if (first > last || from > to) bottom = top - 1;
}
