// Fills that keep the rows they have read, and gradient and pattern spans
// painted as whole rows: the same pixels, in every layout, as the pixel by
// pixel work they stand for, and the random generator left where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/palette.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/fill_span.h"
#include "tools/fill_state.h"
#include "tools/flood_fill.h"
#include "tools/random_numbers.h"

namespace {

const char* const layouts[] = {"packed8", "packed4", "planar1", "planar3", "planar8"};

TEST(RandomNumbers, SkippingValuesLeavesTheSequenceWhereDrawingThemWould) {
    for (int n : {0, 1, 3, 4, 5, 17, 4000}) {
        seed_random(99);
        for (int i = 0; i < n; ++i) next_random();
        int16_t drawn = next_random();
        seed_random(99);
        skip_randoms(n);
        EXPECT_EQ(next_random(), drawn) << n;
    }
}

struct span_case {
    const char* what;
    int16_t flags;
    gradient_def gradient;
    int16_t jitter;
    int16_t x0, x1, y;
};

const span_case spans[] = {
    {"linear", flag_fill_gradient, {10, 0, 300, 40, -1}, 0, 0, 639, 20},
    {"radial", flag_fill_gradient, {320, 240, 0, 0, 90}, 0, 101, 517, 240},
    {"jittered", flag_fill_gradient, {0, 0, 639, 0, -1}, 40, 3, 600, 7},
    {"pattern", flag_fill_pattern, {}, 0, 5, 630, 33},
    {"one pixel", flag_fill_gradient, {0, 0, 639, 0, -1}, 0, 17, 17, 479},
};

class fill_rows_test : public painting_test {
protected:
    void SetUp() override {
        painting_test::SetUp();
        event_button = 2;
        range_first = 1;
        range_last = 200;  // beyond the colours of the smaller layouts
        pattern_width = 5;
        pattern_height = 3;
        for (int i = 0; i < 15; ++i) pattern_pixels[i] = static_cast<uint8_t>(3 + 17 * i);
    }
};

// Painted in OR mode onto an empty page, every pixel is plotted once; in
// replace mode onto another colour the row is written whole.
TEST_F(fill_rows_test, SpansAsRowsPaintWhatTheirPlotsWould) {
    for (const char* layout : layouts) {
        install_test_machine({std::string("--layout=") + layout});
        ASSERT_TRUE(init_display());
        for (const span_case& c : spans) {
            SCOPED_TRACE(std::string(layout) + " " + c.what);
            drawing_flags = c.flags;
            gradient = c.gradient;
            gradient_jitter = c.jitter;
            drv_clear(0);
            drv_set_mode(write_or);
            seed_random(5);
            fill_span(c.x0, c.x1, c.y);
            int16_t after_plots = next_random();
            pixel_set plotted = painted_page();
            std::vector<int> expected;
            for (int x = c.x0; x <= c.x1; ++x) expected.push_back(pixel(x, c.y));

            drv_clear(1);
            drv_set_mode(write_replace);
            seed_random(5);
            fill_span(c.x0, c.x1, c.y);
            EXPECT_EQ(next_random(), after_plots);
            int wrong = 0;
            for (int y = 0; y < picture_height; ++y)
                for (int x = 0; x < picture_width; ++x) {
                    bool in_span = y == c.y && x >= c.x0 && x <= c.x1;
                    int want = in_span ? expected[x - c.x0] : 1;
                    wrong += pixel(x, y) != want;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_FALSE(plotted.empty());
        }
    }
}

// The fill of the program, worked again on a copy of the page: the same
// spans and seeds, a stack that loses none, every test reading the copy as
// painted.
struct reference_fill {
    std::vector<std::vector<int>> page;
    int width, height;
    std::vector<uint32_t> stack;
    int also = -1;  // a second fillable colour, from a dragged box

    bool fillable(int x, int y, int colour) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               (page[y][x] == colour || page[y][x] == also);
    }
    void push(int x, int y) { stack.push_back(uint32_t(x) | uint32_t(y) << 16); }
    void seed(int xa, int xb, int y, int colour) {
        for (int x = xa; x <= xb;) {
            if (!fillable(x, y, colour)) {
                ++x;
                continue;
            }
            push(x, y);
            while (x <= xb && fillable(x, y, colour)) ++x;
        }
    }
    void fill(int sx, int sy, int with) {
        int colour = page[sy][sx];
        push(sx, sy);
        while (!stack.empty()) {
            int x = int(stack.back() & 0xFFFF), y = int(stack.back() >> 16);
            stack.pop_back();
            if (!fillable(x, y, colour)) continue;
            int left = x, right = x;
            while (fillable(left - 1, y, colour)) --left;
            while (fillable(right + 1, y, colour)) ++right;
            for (int i = left; i <= right; ++i) page[y][i] = with;
            seed(left, right, y + 1, colour);
            seed(left, right, y - 1, colour);
        }
    }
};

class fill_shapes_test : public fill_rows_test,
                         public ::testing::WithParamInterface<const char*> {};

// Vertical corridors joined in turn at the top and the bottom, and a lattice
// of dots whose rows of 320 runs each hold the stack deep.
TEST_P(fill_shapes_test, FillsAsTheFillWorkedOnACopyOfThePage) {
    install_test_machine({std::string("--layout=") + GetParam()});
    ASSERT_TRUE(init_display());
    int colours = colour_count;
    for (int shape = 0; shape < 2; ++shape) {
        SCOPED_TRACE(shape == 0 ? "corridors" : "lattice");
        reference_fill ref{{}, picture_width, picture_height, {}};
        ref.page.assign(picture_height, std::vector<int>(picture_width, 0));
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) {
                bool wall = shape == 0 ? x % 2 == 1 && y != ((x / 2) % 2 ? 0 : picture_height - 1)
                                       : x % 2 == 1 && y % 2 == 1;
                ref.page[y][x] = wall ? 1 % colours : 0;
                chart_display_for_tests().page.set_pixel(x, y, uint8_t(ref.page[y][x]));
            }
        int with = colours > 2 ? 2 : 1;
        if (shape == 1 && colours == 2) continue;  // walls and paint would be one colour
        ref.fill(0, 0, with);
        drawing_flags = flag_fill_solid;
        colour_1 = int16_t(with);
        player_.play({release()});
        flood_fill(0, 0);
        int wrong = 0;
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) wrong += pixel(x, y) != ref.page[y][x];
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, fill_shapes_test, ::testing::ValuesIn(layouts));

// Pictures of 1-pixel corridors whose fills run long stacks of short and
// long spans, drawn into a page of walls (colour 1), on a page whose rows
// end inside a word of 64 pixels.
using picture = std::vector<std::vector<int>>;
struct corridor_case {
    const char* what;
    int box_x;  // -1: no box; else the box from the seed (1, 1) to (box_x, 1)
    void (*draw)(picture& page, int w, int h);
};

const corridor_case corridors[] = {
    {"open page", -1,
     [](picture& page, int, int) {
         for (auto& row : page) std::fill(row.begin(), row.end(), 0);
     }},
    {"maze of rows", -1,
     [](picture& page, int w, int h) {
         for (int y = 1; y < h - 1; y += 2) {
             for (int x = 1; x < w - 1; ++x) page[y][x] = 0;
             if (y + 2 < h - 1) page[y + 1][(y / 2) % 2 ? 1 : w - 2] = 0;
         }
     }},
    {"rings with gaps", -1,
     [](picture& page, int w, int h) {
         for (int y = 0; y < h; ++y)
             for (int x = 0; x < w; ++x) {
                 int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
                 page[y][x] = d % 2 ? 0 : 1;
             }
         for (int d = 2; d < h / 2 - 1; d += 2) page[d % 4 ? d : h - 1 - d][w / 2] = 0;
     }},
    {"spiral", -1,
     [](picture& page, int w, int h) {
         for (int l = 1, b = 1, r = w - 2, t = h - 2; l <= r && b <= t;
              l += 2, b += 2, r -= 2, t -= 2) {
             for (int x = l; x <= r; ++x) page[b][x] = 0;
             for (int y = b; y <= t; ++y) page[y][r] = 0;
             for (int x = r; x >= l; --x) page[t][x] = 0;
             for (int y = t; y >= b + 2; --y) page[y][l] = 0;
             if (l + 1 <= r - 2 && b + 2 <= t - 2) page[b + 2][l + 1] = 0;
         }
     }},
    {"stripes of two colours, both fillable", 2,
     [](picture& page, int w, int h) {
         for (int y = 1; y < h - 1; ++y)
             for (int x = 1; x < w - 1; ++x)
                 page[y][x] = x % 7 == 4 && y % 5 != 2 ? 1 : x % 2 ? 0 : 3;
     }},
};

const char* const every_layout[] = {"packed8", "packed4", "planar1", "planar2", "planar3",
                                    "planar4", "planar5", "planar6", "planar7", "planar8"};

class corridor_fill_test : public fill_rows_test,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(corridor_fill_test, FillsAsTheFillWorkedOnACopyOfThePage) {
    install_test_machine(
        {std::string("--layout=") + GetParam(), "--screen=720x240", "--page=720x240"});
    ASSERT_TRUE(init_display());
    int colours = colour_count;
    for (const corridor_case& c : corridors) {
        SCOPED_TRACE(c.what);
        reference_fill ref{{}, picture_width, picture_height, {}};
        ref.page.assign(picture_height, std::vector<int>(picture_width, 0));
        ref.page.assign(picture_height, std::vector<int>(picture_width, 1));
        c.draw(ref.page, picture_width, picture_height);
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) {
                ref.page[y][x] %= colours;
                chart_display_for_tests().page.set_pixel(x, y, uint8_t(ref.page[y][x]));
            }
        int with = colours > 4 ? 4 : colours > 2 ? 2 : 1;
        if (c.box_x >= 0) ref.also = ref.page[1][c.box_x];
        // The painted colour is never fillable.
        if (ref.also == with) ref.also = -1;
        ref.fill(1, 1, with);
        drawing_flags = flag_fill_solid;
        colour_1 = int16_t(with);
        if (c.box_x >= 0) {
            player_.play({move_to(c.box_x, 1), release()});
        } else {
            player_.play({release()});
        }
        start_at(1, 1, 2);
        flood_fill(1, 1);
        int wrong = 0;
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) wrong += pixel(x, y) != ref.page[y][x];
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(pixel(1, 1), with);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, corridor_fill_test, ::testing::ValuesIn(every_layout));

}  // namespace

// The fill as it runs, against the plain fill that finds and paints its
// spans one at a time with every pixel test reading the page: the same page
// and the random generator left alike, for every style, on pages whose
// regions wind through the words of a row, cross their ends and reach the
// page's edges. The page's rows end inside a word of 64 pixels.
struct style_case {
    const char* what;
    int16_t flags;
    int button;
    gradient_def gradient;
    int16_t jitter;
    bool box;  // a box dragged along the seed's row adds its colours
};

const style_case styles[] = {
    {"solid", flag_fill_solid, 2, {}, 0, false},
    {"solid with a box", flag_fill_solid, 2, {}, 0, true},
    {"button 4 over a gradient", flag_fill_gradient, 4, {0, 0, 190, 90, -1}, 0, false},
    {"pattern", flag_fill_pattern, 2, {}, 0, false},
    {"linear gradient", flag_fill_gradient, 2, {10, 5, 170, 90, -1}, 0, true},
    {"radial gradient", flag_fill_gradient, 2, {100, 48, 0, 0, 60}, 0, false},
    {"jittered gradient", flag_fill_gradient, 2, {0, 0, 199, 0, -1}, 25, false},
};

const corridor_case shapes[] = {
    corridors[2],  // rings with gaps
    corridors[3],  // spiral
    corridors[4],  // stripes of two colours
    {"noise and an open edge", -1,
     [](picture& page, int w, int h) {
         unsigned state = 12345;
         for (int y = 0; y < h; ++y)
             for (int x = 0; x < w; ++x) {
                 state = state * 1103515245u + 12345u;
                 page[y][x] = (state >> 16) % 4 == 0 && x < w - 2 ? 1 : 0;
             }
     }},
};

class fill_ways_test : public fill_rows_test, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        fill_by_spans_only(false);
        fill_rows_test::TearDown();
    }
    struct outcome {
        std::vector<int> page;
        int16_t next_random;
    };
    outcome fill(const picture& start, const style_case& c, bool plain) {
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x)
                chart_display_for_tests().page.set_pixel(x, y, uint8_t(start[y][x]));
        drawing_flags = c.flags;
        gradient = c.gradient;
        gradient_jitter = c.jitter;
        // A colour of many bits, the top one of a pixel among them.
        colour_1 = int16_t(colour_count > 4 ? colour_count - 3 : colour_count - 1);
        colour_2 = int16_t(colour_count > 6 ? 6 : 1);
        fill_by_spans_only(plain);
        seed_random(77);
        if (c.box) {
            player_.play({move_to(2, 1), release()});
        } else {
            player_.play({release()});
        }
        start_at(1, 1, c.button);
        flood_fill(1, 1);
        outcome o{{}, next_random()};
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) o.page.push_back(pixel(x, y));
        return o;
    }
};

TEST_P(fill_ways_test, PaintsAsThePlainFillSpanBySpan) {
    install_test_machine(
        {std::string("--layout=") + GetParam(), "--screen=200x96", "--page=200x96"});
    ASSERT_TRUE(init_display());
    range_first = 2;
    range_last = int16_t(colour_count > 8 ? 9 : colour_count - 1);
    for (const corridor_case& shape : shapes) {
        picture start(picture_height, std::vector<int>(picture_width, 1));
        shape.draw(start, picture_width, picture_height);
        for (auto& row : start)
            for (int& v : row) v %= colour_count;
        for (const style_case& c : styles) {
            SCOPED_TRACE(std::string(shape.what) + ", " + c.what);
            outcome plain = fill(start, c, true);
            outcome fast = fill(start, c, false);
            int changed = 0, wrong = 0;
            for (size_t i = 0; i < plain.page.size(); ++i) {
                changed += plain.page[i] != start[i / picture_width][i % picture_width];
                wrong += fast.page[i] != plain.page[i];
            }
            EXPECT_GT(changed, 0);
            EXPECT_EQ(wrong, 0) << "of " << changed << " pixels the plain fill changed";
            EXPECT_EQ(fast.next_random, plain.next_random);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, fill_ways_test, ::testing::ValuesIn(every_layout),
                         [](const auto& c) { return std::string(c.param); });
