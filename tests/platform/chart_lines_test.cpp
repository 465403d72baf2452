// The display's lines, drawn a word of pixels at a time, against the plain
// line kept here: the same steps, each pixel combined on its own. Every
// layout, slope, length, edge, write mode and pattern leaves the same page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

struct line_layout {
    const char* option;
};

void PrintTo(const line_layout& c, std::ostream* out) {
    *out << c.option;
}

std::string layout_name(const ::testing::TestParamInfo<line_layout>& info) {
    return std::string(info.param.option).substr(9);  // after "--layout="
}

// Odd sizes: part-filled words at the end of each row, rows of no round size.
constexpr int page_w = 101;
constexpr int page_h = 37;

chart_page& page() {
    return chart_display_for_tests().page;
}

// The line as the display draws it, one pixel at a time: both ends
// included, the pattern from bit 15 at every line, pixels off the page left.
void plain_line(int x0, int y0, int x1, int y1) {
    const chart_display_state& d = chart_display();
    chart_page& p = page();
    const uint8_t colour = static_cast<uint8_t>(d.colour) & p.colour_mask();
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    unsigned bit = 15;
    for (;;) {
        bool on = (d.pattern >> bit) & 1;
        if (on && x0 >= 0 && y0 >= 0 && x0 < p.width() && y0 < p.height())
            p.combine(x0, y0, colour, d.mode);
        bit = (bit + 15) & 15;
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

struct line {
    int x0, y0, x1, y1;
};

std::vector<line> lines_to_draw() {
    std::vector<line> out;
    // Every slope from one point, lengths 0 to 14 along the longer axis.
    for (int dy = -14; dy <= 14; ++dy)
        for (int dx = -14; dx <= 14; ++dx) out.push_back({50, 18, 50 + dx, 18 + dy});
    // Long lines corner to corner, along and across the page, one pixel.
    out.push_back({0, 0, page_w - 1, page_h - 1});
    out.push_back({page_w - 1, 0, 0, page_h - 1});
    out.push_back({3, 5, 97, 6});
    out.push_back({90, 1, 91, 35});
    out.push_back({0, 20, page_w - 1, 20});
    out.push_back({17, 0, 17, page_h - 1});
    out.push_back({6, 6, 6, 6});
    out.push_back({0, 0, 0, 0});
    out.push_back({page_w - 1, page_h - 1, page_w - 1, page_h - 1});
    // Clipped at each edge and corner, from inside and from far outside.
    out.push_back({-30, 10, 40, 25});
    out.push_back({70, 12, 160, 30});
    out.push_back({20, -25, 35, 30});
    out.push_back({60, 5, 50, 90});
    out.push_back({-20, -20, 50, 50});
    out.push_back({130, 60, 60, -5});
    out.push_back({-1, 10, -1, 30});
    out.push_back({page_w, 10, page_w, 30});
    out.push_back({5, -1, 95, -1});
    out.push_back({5, page_h, 95, page_h});
    out.push_back({-200, -300, 300, 200});
    out.push_back({-32000, 18, 32000, 19});
    out.push_back({50, -32000, 51, 32000});
    out.push_back({-100, -100, -50, -2});
    // Lines of every length and slope, most of them part off the page.
    uint32_t v = 12345;
    auto next = [&v](int low, int high) {
        v = v * 1664525u + 1013904223u;
        return low + static_cast<int>((v >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    for (int i = 0; i < 150; ++i)
        out.push_back({next(-150, 250), next(-100, 140), next(-150, 250), next(-100, 140)});
    return out;
}

class line_layouts : public ::testing::TestWithParam<line_layout> {
protected:
    void SetUp() override {
        install_test_machine(
            {GetParam().option, "--page=" + std::to_string(page_w) + "x" + std::to_string(page_h)});
    }
    // The page's words as stored, every plane, the bits past each row's
    // last pixel included: a line may change none of those.
    static size_t page_words() {
        size_t planes = page().layout() == page_layout::planar ? page().bits_per_pixel() : 1;
        return planes * page_h * page().words_per_row();
    }
    static std::vector<uint16_t> snapshot() {
        const uint16_t* words = page().row_words(0, 0);
        return {words, words + page_words()};
    }
    static void restore(const std::vector<uint16_t>& words) {
        std::copy(words.begin(), words.end(), page().row_words(0, 0));
    }
    static void seed_page(int seed) {
        uint32_t v = 2654435761u * static_cast<uint32_t>(seed + 1);
        for (size_t i = 0; i < page_words(); ++i) {
            v = v * 1664525u + 1013904223u;
            page().row_words(0, 0)[i] = static_cast<uint16_t>(v >> 16);
        }
    }
};

TEST_P(line_layouts, lines_leave_the_pixels_of_the_plain_line) {
    const int16_t modes[] = {mode_xor, mode_replace, mode_or, mode_disabled, 2, 7};
    const uint16_t patterns[] = {0xFFFF, 0xF0F0, 0x7777, 0x8001, 0x0001, 0xAAAA, 0x0000};
    const int16_t colours[] = {0xA5, 0x5A, 0xFF, 0x100, -1};
    chart_display_state& d = chart_display_for_tests();
    seed_page(1);
    const std::vector<uint16_t> before = snapshot();
    int seed = 0;
    for (int16_t mode : modes) {
        for (uint16_t pattern : patterns) {
            for (const line& l : lines_to_draw()) {
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << ", pattern " << std::hex << pattern << std::dec
                             << ", " << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1);
                d.mode = mode;
                d.pattern = pattern;
                d.colour = colours[++seed % 5];
                restore(before);
                plain_line(l.x0, l.y0, l.x1, l.y1);
                const std::vector<uint16_t> expected = snapshot();
                restore(before);
                chart_draw_line(l.x0, l.y0, l.x1, l.y1);
                ASSERT_EQ(snapshot(), expected);
            }
        }
    }
}

// Lines that meet, cross and overlap, drawn in XOR and drawn again in the
// other order, give the page back as it was, as the plain lines do.
TEST_P(line_layouts, crossing_lines_drawn_twice_in_xor_give_the_page_back) {
    chart_display_state& d = chart_display_for_tests();
    d.mode = mode_xor;
    d.colour = 0x3D;  // a change in every depth
    d.pattern = 0xFFFF;
    const std::vector<line> star = {{10, 2, 90, 34},  {90, 2, 10, 34}, {50, 0, 50, 36},
                                    {0, 18, 100, 18}, {12, 2, 88, 34}, {50, 18, 50, 18}};
    seed_page(3);
    const std::vector<uint16_t> before = snapshot();
    for (const line& l : star) plain_line(l.x0, l.y0, l.x1, l.y1);
    const std::vector<uint16_t> plain = snapshot();
    restore(before);
    for (const line& l : star) chart_draw_line(l.x0, l.y0, l.x1, l.y1);
    EXPECT_EQ(snapshot(), plain);
    EXPECT_NE(snapshot(), before);
    for (auto l = star.rbegin(); l != star.rend(); ++l) chart_draw_line(l->x0, l->y0, l->x1, l->y1);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    layouts, line_layouts,
    ::testing::Values(line_layout{"--layout=packed8"}, line_layout{"--layout=packed4"},
                      line_layout{"--layout=planar1"}, line_layout{"--layout=planar2"},
                      line_layout{"--layout=planar3"}, line_layout{"--layout=planar4"},
                      line_layout{"--layout=planar5"}, line_layout{"--layout=planar6"},
                      line_layout{"--layout=planar7"}, line_layout{"--layout=planar8"}),
    layout_name);

}  // namespace
