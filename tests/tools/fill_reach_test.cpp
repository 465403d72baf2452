// Fills of areas of every shape: mazes of one-pixel corridors, spirals and
// noise are filled whole, pixel for pixel as a plain search of the seed's
// region finds them, and a waiting key still stops such a fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/tool_dispatcher.h"

namespace {

constexpr uint8_t wall = 5, fill_colour = 12;

// The page of the case being made and filled.
int width = 640, height = 480;

using picture = std::vector<uint8_t>;  // row y starts at y * width

// A maze of one-pixel corridors: cells at odd coordinates joined by
// randomised Prim's growth, which branches at nearly every cell, and then
// `loops` of the remaining inner walls knocked through so that corridors
// meet again. Every cell joins the seed's region.
picture maze(unsigned seed, int loops) {
    picture p(width * height, wall);
    std::mt19937 random(seed);
    const int cols = (width - 1) / 2, rows = (height - 1) / 2;
    std::vector<char> in(static_cast<size_t>(cols * rows), 0);
    // Walls between a cell in the maze and one outside: (cell, neighbour).
    std::vector<std::pair<int, int>> frontier;
    auto add_cell = [&](int cell) {
        in[cell] = 1;
        int c = cell % cols, r = cell / cols;
        p[(2 * r + 1) * width + 2 * c + 1] = 0;
        if (c > 0) frontier.push_back({cell, cell - 1});
        if (c + 1 < cols) frontier.push_back({cell, cell + 1});
        if (r > 0) frontier.push_back({cell, cell - cols});
        if (r + 1 < rows) frontier.push_back({cell, cell + cols});
    };
    auto open_between = [&](int a, int b) {
        int ac = a % cols, ar = a / cols, bc = b % cols, br = b / cols;
        p[(ar + br + 1) * width + ac + bc + 1] = 0;
    };
    add_cell(0);
    while (!frontier.empty()) {
        size_t k = random() % frontier.size();
        auto [from, to] = frontier[k];
        frontier[k] = frontier.back();
        frontier.pop_back();
        if (in[to]) continue;
        open_between(from, to);
        add_cell(to);
    }
    for (int i = 0; i < loops; ++i) {
        int cell = static_cast<int>(random() % (cols * rows));
        if (cell % cols + 1 < cols) open_between(cell, cell + 1);
    }
    return p;
}

// A corridor one pixel wide wound as a square spiral into the middle of a
// page of wall: every leg runs beside the last, one wall apart.
picture spiral() {
    picture p(width * height, wall);
    int left = 1, right = width - 3, bottom = 1, top = height - 3;
    int x = left, y = bottom;
    p[y * width + x] = 0;
    auto carve_to = [&](int tx, int ty) {
        while (x != tx || y != ty) {
            x += (tx > x) - (tx < x);
            y += (ty > y) - (ty < y);
            p[y * width + x] = 0;
        }
    };
    while (left < right && bottom < top) {
        carve_to(right, y);
        bottom += 2;
        carve_to(x, top);
        right -= 2;
        carve_to(left, y);
        top -= 2;
        carve_to(x, bottom);
        left += 2;
    }
    return p;
}

// Random walls over a fifth of the page: many small pockets and one large
// region that winds between them.
picture noise(unsigned seed) {
    picture p(width * height, 0);
    std::mt19937 random(seed);
    for (uint8_t& v : p) v = random() % 5 == 0 ? wall : 0;
    return p;
}

// The 4-connected region of the seed's colour, found by a plain search.
std::vector<char> region_of(const picture& p, int sx, int sy) {
    std::vector<char> in(p.size(), 0);
    const uint8_t colour = p[sy * width + sx];
    std::vector<std::pair<int, int>> todo = {{sx, sy}};
    in[sy * width + sx] = 1;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
            size_t i = static_cast<size_t>(n[1] * width + n[0]);
            if (in[i] || p[i] != colour) continue;
            in[i] = 1;
            todo.push_back({n[0], n[1]});
        }
    }
    return in;
}

struct reach_case {
    const char* name;
    picture (*make)();
    int seed_x, seed_y;
    const char* page;  // the screen, and the page as large
    friend std::ostream& operator<<(std::ostream& out, const reach_case& c) {
        return out << c.name;
    }
};

class FillReach : public painting_test, public ::testing::WithParamInterface<reach_case> {
protected:
    void SetUp() override {
        install_test_machine({std::string("--screen=") + GetParam().page});
        ASSERT_TRUE(init_display());
        set_presenter(&player_);
        width = picture_width;
        height = picture_height;
        drawing_flags = flag_fill_solid;
        colour_1 = fill_colour;
        start_ = GetParam().make();
        ASSERT_EQ(start_[GetParam().seed_y * width + GetParam().seed_x], 0);
        auto& page = chart_display_for_tests().page;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) page.set_pixel(x, y, start_[y * width + x]);
    }
    void fill(std::vector<input_step> steps) {
        player_.play(std::move(steps));
        start_at(GetParam().seed_x, GetParam().seed_y, 2);
        run_tool(2000);
    }
    picture start_;
};

TEST_P(FillReach, FillsTheWholeRegionAndNothingElse) {
    const std::vector<char> region = region_of(start_, GetParam().seed_x, GetParam().seed_y);
    fill({release()});
    size_t wrong = 0, region_size = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            region_size += region[i] ? 1 : 0;
            const int expected = region[i] ? fill_colour : start_[i];
            if (pixel(x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << pixel(x, y) << " for "
                              << expected;
        }
    }
    EXPECT_EQ(wrong, 0u) << "of " << region_size << " pixels of the region";
}

TEST_P(FillReach, AWaitingKeyStillStopsTheFill) {
    fill({release(), wait_polls(3), type_key(bios_key('q', 0x10))});
    const std::vector<char> region = region_of(start_, GetParam().seed_x, GetParam().seed_y);
    size_t filled = 0, region_size = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            region_size += region[y * width + x] ? 1 : 0;
            filled += pixel(x, y) == fill_colour ? 1 : 0;
        }
    }
    EXPECT_LT(filled, region_size);
    EXPECT_TRUE(!bios_buffer_empty() || (key_pending == 1 && key_code == 'q'));
}

const reach_case reach_cases[] = {
    {"maze", [] { return maze(7, 0); }, 1, 1, "640x480"},
    {"maze_with_loops", [] { return maze(2026, 4000); }, 321, 241, "640x480"},
    {"spiral", spiral, 1, 1, "640x480"},
    {"noise", [] { return noise(3); }, 320, 240, "640x480"},
    {"other_noise", [] { return noise(11); }, 1, 478, "640x480"},
    // The largest page: the most seeds a fill can hold at once.
    {"noise_on_the_largest_page", [] { return noise(5); }, 1000, 1000, "2048x2048"},
    {"maze_on_the_largest_page", [] { return maze(9, 60000); }, 1, 1, "2048x2048"},
};

INSTANTIATE_TEST_SUITE_P(Shapes, FillReach, ::testing::ValuesIn(reach_cases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
