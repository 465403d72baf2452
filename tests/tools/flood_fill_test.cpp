// Flood fills through tool 2000, with the fill styles, the colour set, the
// guards against fills that would never end, the seed stack and a key.
#include "tools/flood_fill.h"

#include <array>
#include <cmath>
#include <deque>

#include "core/palette.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/tool_dispatcher.h"

namespace {

class flood_fill_test : public painting_test {
protected:
    void put(int x, int y, int colour) {
        chart_display_for_tests().page.set_pixel(x, y, uint8_t(colour));
    }
    void outline(int x0, int y0, int x1, int y1, int colour) {
        for (int x = x0; x <= x1; ++x) {
            put(x, y0, colour);
            put(x, y1, colour);
        }
        for (int y = y0; y <= y1; ++y) {
            put(x0, y, colour);
            put(x1, y, colour);
        }
    }
    // The 4-connected region of the seed's colour, found by a plain search.
    pixel_set region_of(int sx, int sy) {
        pixel_set seen;
        int colour = pixel(sx, sy);
        std::deque<std::pair<int, int>> todo = {{sx, sy}};
        while (!todo.empty()) {
            auto [x, y] = todo.front();
            todo.pop_front();
            if (x < 0 || y < 0 || x >= 640 || y >= 480 || pixel(x, y) != colour) continue;
            if (!seen.insert({x, y}).second) continue;
            todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        return seen;
    }
    // A click with `button` at the seed: the box of extra colours is the seed alone.
    void click_fill(int x, int y, int button, std::vector<input_step> more = {}) {
        std::vector<input_step> steps = {release()};
        steps.insert(steps.end(), more.begin(), more.end());
        player_.play(steps);
        start_at(x, y, button);
        run_tool(2000);
    }
    pixel_set with_colour(int colour) {
        pixel_set s;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(x, y) == colour) s.insert({x, y});
        return s;
    }
};

TEST_F(flood_fill_test, FillsExactlyTheInsideOfAClosedShape) {
    drawing_flags = flag_fill_solid;
    colour_1 = 12;
    outline(100, 100, 180, 160, 5);
    // A comb: teeth from the top and the bottom make the fill turn back.
    for (int x = 110; x < 180; x += 10) {
        int from = (x / 10) % 2 ? 101 : 110, to = (x / 10) % 2 ? 150 : 159;
        for (int y = from; y <= to; ++y) put(x, y, 5);
    }
    pixel_set inside = region_of(105, 105);
    click_fill(105, 105, 2);
    EXPECT_EQ(with_colour(12), inside);
    EXPECT_EQ(with_colour(5).size(), 2u * 81 + 2u * 59 + 7u * 50);
}

TEST_F(flood_fill_test, SameColourAsTheSeedDoesNothing) {
    drawing_flags = flag_fill_solid;
    colour_1 = 0;
    outline(10, 10, 50, 50, 5);
    click_fill(20, 20, 2);
    EXPECT_EQ(painted().size(), 4u * 40);
}

TEST_F(flood_fill_test, NoFillStyleEndsAtOnceWithoutPainting) {
    drawing_flags = 0;
    outline(10, 10, 50, 50, 5);
    click_fill(20, 20, 2);
    EXPECT_EQ(painted().size(), 4u * 40);
    EXPECT_TRUE(player_.finished());
}

TEST_F(flood_fill_test, ASolidColourInsideTheDraggedBoxStillEnds) {
    drawing_flags = flag_fill_solid;
    colour_1 = 15;
    outline(10, 10, 100, 100, 5);
    for (int y = 11; y < 100; ++y) put(50, y, 15);
    // Drag from the seed across the stripe of the fill's own colour.
    player_.play({move_to(55, 30), release()});
    start_at(40, 30, 2);
    run_tool(2000);
    // The fill's own colour is never fillable: the stripe stops the fill.
    EXPECT_EQ(pixel(40, 30), 15);
    EXPECT_EQ(pixel(20, 90), 15);
    EXPECT_EQ(pixel(60, 30), 0);
}

TEST_F(flood_fill_test, ADraggedBoxAddsTheColoursUnderIt) {
    drawing_flags = flag_fill_solid;
    colour_1 = 12;
    outline(10, 10, 100, 100, 5);
    for (int y = 11; y < 100; ++y) put(50, y, 7);
    player_.play({move_to(52, 30), release()});
    start_at(40, 30, 2);
    run_tool(2000);
    // Colour 7 joined the set: the stripe and the far side are filled too.
    EXPECT_EQ(pixel(50, 60), 12);
    EXPECT_EQ(pixel(90, 90), 12);
    EXPECT_EQ(pixel(5, 5), 0);
}

TEST_F(flood_fill_test, ButtonFourIgnoresTheStylesAndPaintsColourTwo) {
    drawing_flags = flag_fill_gradient | flag_fill_pattern;
    colour_2 = 9;
    range_first = 0;
    range_last = 20;
    outline(10, 10, 50, 50, 5);
    click_fill(20, 20, 4);
    // Colour 0 lies in the range but no colour was removed: the inside fills.
    pixel_set inside;
    for (int y = 11; y < 50; ++y)
        for (int x = 11; x < 50; ++x) inside.insert({x, y});
    EXPECT_EQ(with_colour(9), inside);
    EXPECT_EQ(colour_1, 15);
}

TEST_F(flood_fill_test, LinearGradientRisesThroughTheRange) {
    drawing_flags = flag_fill_gradient;
    range_first = 16;
    range_last = 31;
    gradient = gradient_def{100, 0, 300, 0, -1};
    outline(50, 10, 350, 40, 5);
    click_fill(60, 20, 2);
    for (int x = 51; x < 350; ++x) {
        int k = 16 + static_cast<int>(16.0 * (x - 100) / 200.0);
        k = std::clamp(k, 16, 31);
        ASSERT_EQ(pixel(x, 20), k) << x;
        ASSERT_EQ(pixel(x, 39), k) << x;
    }
}

TEST_F(flood_fill_test, RadialGradientGrowsWithTheDistance) {
    drawing_flags = flag_fill_gradient;
    range_first = 32;
    range_last = 63;
    gradient = gradient_def{200, 200, 0, 0, 64};
    outline(100, 100, 300, 300, 5);
    click_fill(200, 200, 2);
    for (int y = 101; y < 300; y += 7) {
        for (int x = 101; x < 300; x += 5) {
            double d = std::hypot(x - 200, y - 200);
            int k = std::clamp(32 + static_cast<int>(32 * d / 64), 32, 63);
            ASSERT_EQ(pixel(x, y), k) << x << "," << y;
        }
    }
}

TEST_F(flood_fill_test, JitteredGradientStaysInTheRange) {
    drawing_flags = flag_fill_gradient;
    range_first = 16;
    range_last = 31;
    gradient_jitter = 40;
    gradient = gradient_def{0, 0, 639, 0, -1};
    click_fill(300, 300, 2);
    for (int y = 0; y < 480; y += 13) {
        for (int x = 0; x < 640; x += 3) {
            ASSERT_GE(pixel(x, y), 16);
            ASSERT_LE(pixel(x, y), 31);
        }
    }
}

TEST_F(flood_fill_test, PatternIsTiledFromThePictureOrigin) {
    drawing_flags = flag_fill_pattern;
    outline(3, 5, 60, 40, 5);
    click_fill(20, 20, 2);
    for (int y = 6; y < 40; ++y) {
        for (int x = 4; x < 60; ++x) {
            // The start-up pattern: 4 by 4 blocks, colour 8 at the origin.
            int expected = ((x % 8) / 4 == (y % 8) / 4) ? 8 : 15;
            ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(flood_fill_test, AKeyStopsTheFillAndStaysForTheNextPoll) {
    drawing_flags = flag_fill_pattern;
    click_fill(300, 240, 2, {wait_polls(3), type_key(bios_key('q', 0x10))});
    EXPECT_GT(with_colour(0).size(), 0u);
    EXPECT_TRUE(!bios_buffer_empty() || (key_pending == 1 && key_code == 'q'));
}

// On a display of fewer colours a colour beyond the last is painted as the
// last, so a painted pixel reads back as another index than it was painted
// with. Every fill must still end by itself: a key far beyond what the fill
// needs stands in for the user who would otherwise have to stop it.
struct few_colours_case {
    const char* name;
    const char* layout;
    int16_t flags;
    int button;
    int16_t colour;  // colour 1, or colour 2 for button 4
    friend std::ostream& operator<<(std::ostream& out, const few_colours_case& c) {
        return out << c.name;
    }
};

class FewColours : public flood_fill_test, public ::testing::WithParamInterface<few_colours_case> {
protected:
    void SetUp() override {
        install_test_machine({std::string("--layout=") + GetParam().layout});
        ASSERT_TRUE(init_display());
        set_presenter(&player_);
        key_pending = 0;  // a key an earlier case left would end the first wait
        key_code = 0;
        kept_ = {colour_1, colour_2, drawing_flags};
        kept_gradient_ = gradient;
    }
    // The other cases expect the drawing state of start-up.
    void TearDown() override {
        colour_1 = kept_[0];
        colour_2 = kept_[1];
        drawing_flags = kept_[2];
        gradient = kept_gradient_;
        flood_fill_test::TearDown();
    }
    // True when the fill ended before the stand-in key came.
    bool fill_ends_by_itself(int x, int y, int dragged_to_x) {
        player_.play({move_to(dragged_to_x, y), release(), wait_polls(200000),
                      type_key(bios_key('q', 0x10))});
        start_at(x, y, GetParam().button);
        run_tool(2000);
        return !player_.finished();
    }

private:
    std::array<int16_t, 3> kept_{};
    gradient_def kept_gradient_{};
};

TEST_P(FewColours, EveryFillEndsByItselfTheSecondTimeToo) {
    const few_colours_case& c = GetParam();
    const int last = colour_count - 1;
    drawing_flags = c.flags;
    colour_1 = colour_2 = c.colour;
    // The whole range across the box.
    gradient = gradient_def{11, 0, 59, 0, -1};
    outline(10, 10, 60, 40, 1);
    put(30, 20, 2);  // another colour, taken in by the dragged box
    ASSERT_TRUE(fill_ends_by_itself(20, 20, 30));
    ASSERT_TRUE(fill_ends_by_itself(20, 20, 30));
    ASSERT_TRUE(fill_ends_by_itself(40, 30, 40));
    // Outside the box nothing was painted.
    EXPECT_EQ(pixel(5, 5), 0);
    EXPECT_EQ(pixel(61, 41), 0);
    if (c.flags == flag_fill_solid || c.button == 4) {
        // A solid fill paints the inside in the colour as the display shows it.
        for (int y = 11; y < 40; ++y)
            for (int x = 11; x < 60; ++x)
                ASSERT_EQ(pixel(x, y), std::min<int>(c.colour, last)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FewColours,
    ::testing::Values(few_colours_case{"planar1_solid_15", "planar1", flag_fill_solid, 2, 15},
                      few_colours_case{"planar2_solid_15", "planar2", flag_fill_solid, 2, 15},
                      few_colours_case{"planar3_solid_15", "planar3", flag_fill_solid, 2, 15},
                      few_colours_case{"planar3_solid_9", "planar3", flag_fill_solid, 2, 9},
                      few_colours_case{"packed4_solid_255", "packed4", flag_fill_solid, 2, 255},
                      few_colours_case{"planar1_button_4", "planar1", flag_fill_pattern, 4, 3},
                      few_colours_case{"planar1_pattern", "planar1", flag_fill_pattern, 2, 15},
                      few_colours_case{"planar2_pattern", "planar2", flag_fill_pattern, 2, 15},
                      few_colours_case{"planar3_pattern", "planar3", flag_fill_pattern, 2, 15},
                      few_colours_case{"planar1_gradient", "planar1", flag_fill_gradient, 2, 15},
                      few_colours_case{"planar2_gradient", "planar2", flag_fill_gradient, 2, 15},
                      few_colours_case{"planar3_gradient", "planar3", flag_fill_gradient, 2, 15}),
    [](const auto& c) { return std::string(c.param.name); });

// Every seed a fill of the largest page can push finds a place; only a push
// beyond that is lost, and the stack is never overrun.
TEST(FillStack, HoldsEverySeedOfTheLargestPageAndNoMore) {
    const int32_t most = 2 * 2048 * 2048 + 1;
    fill_stack_count = 0;
    for (int32_t i = 0; i < most + 5; ++i) push_fill_point(int16_t(i % 2048), int16_t(-(i / 2048)));
    EXPECT_EQ(fill_stack_count, most);
    int16_t x = 0, y = 0;
    pop_fill_point(x, y);
    EXPECT_EQ(x, (most - 1) % 2048);
    EXPECT_EQ(y, -((most - 1) / 2048));
    EXPECT_EQ(fill_stack_count, most - 1);
    fill_stack_count = 0;
}

TEST_F(flood_fill_test, SeedRowPushesTheLeftEndOfEachRun) {
    for (int x : {10, 11, 12, 15, 18, 19, 20, 21}) put(x, 7, 3);
    for (uint16_t& w : fillable_colours) w = 0;
    add_fillable_colour(3);
    fill_stack_count = 0;
    seed_row(11, 20, 7);
    ASSERT_EQ(fill_stack_count, 3);
    int16_t x = 0, y = 0;
    pop_fill_point(x, y);
    EXPECT_EQ(x, 18);
    pop_fill_point(x, y);
    EXPECT_EQ(x, 15);
    pop_fill_point(x, y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 7);
}

TEST_F(flood_fill_test, OutsideThePictureNothingIsReadOrFillable) {
    for (uint16_t& w : fillable_colours) w = 0xFFFF;
    const int16_t outside[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}};
    for (auto& p : outside) {
        EXPECT_EQ(read_pixel(p[0], p[1]), -1);
        EXPECT_EQ(is_fillable(p[0], p[1]), 0);
    }
    put(639, 479, 200);
    forget_held_row();
    EXPECT_EQ(read_pixel(639, 479), 200);
}

}  // namespace
