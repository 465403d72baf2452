// The figure tools through run_tool: stretched, moved, placed, or abandoned.
#include "tools/figures.h"

#include <cmath>

#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_dispatcher.h"
#include "tools/tool_state.h"

namespace {

// The tools run their own input loop, so the tests queue a script of pointer and key steps first
// and then call the tool, which works through it.
class figures_test : public painting_test {
protected:
    // Press at the anchor, stretch to the end, release, and place the
    // figure where it is with a second click.
    void draw(int16_t tool, int x0, int y0, int x1, int y1, int button = 2) {
        player_.play({move_to(x1, y1), release(), press(button), release()});
        // The button goes down at the anchor before the tool starts; the queued steps take over
        // from there.
        start_at(x0, y0, button);
        run_tool(tool);
        // Leftover steps would mean that the tool returned early, for instance without waiting for
        // the placing click.
        EXPECT_TRUE(player_.finished());
        EXPECT_EQ(pointer_buttons, 0);
    }
    // Both corners are included and must be given lower first, otherwise the loops do not run and
    // the set is empty.
    static pixel_set rectangle(int x0, int y0, int x1, int y1, bool filled) {
        pixel_set s;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (filled || x == x0 || x == x1 || y == y0 || y == y1) s.insert({x, y});
        return s;
    }
};

TEST_F(figures_test, LineWithThePixelBrush) {
    // The same seven pixels as the brush engine draws between these ends, so placing the figure
    // must neither shift it nor leave stretching traces behind.
    draw(2012, 10, 10, 14, 12);
    pixel_set expected = {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {13, 12}, {14, 12}};
    EXPECT_EQ(painted(), expected);
    EXPECT_EQ(pixel(12, 11), 15);
}

TEST_F(figures_test, LongLineStaysOnTheIdealLine) {
    draw(2012, 300, 200, 100, 130);
    pixel_set got = painted();
    EXPECT_EQ(got.size(), 200u + 70u + 1u);
    for (auto [x, y] : got) {
        // The direction is -200, -70, drawn towards lower coordinates. Pixel 299,200 gives |-1 *
        // -70| / 211.9, about 0.33.
        double distance = std::abs((x - 300) * -70.0 - (y - 200) * -200.0) / std::hypot(200, 70);
        EXPECT_LT(distance, 1.0) << x << "," << y;
    }
}

TEST_F(figures_test, ButtonFourDrawsInColourTwoAndKeepsColourOne) {
    colour_2 = 9;
    draw(2012, 10, 10, 20, 10, 4);
    EXPECT_EQ(pixel(15, 10), 9);
    // The tool may switch colours while it draws, but colour 1 must be back at its starting value,
    // 15, when it returns.
    EXPECT_EQ(colour_1, 15);
}

TEST_F(figures_test, BoxOutlineDraggedFromAnyCorner) {
    // The anchor is the upper right corner and the end the lower left, so the tool has to cope
    // with an end below its start on both axes.
    draw(2013, 60, 45, 20, 20);
    EXPECT_EQ(painted(), rectangle(20, 20, 60, 45, false));
}

TEST_F(figures_test, FilledBoxInTheSolidStyle) {
    drawing_flags = flag_fill_solid;
    draw(2015, 20, 20, 60, 45);
    EXPECT_EQ(painted(), rectangle(20, 20, 60, 45, true));
}

// The radius is the distance from anchor to end, the square root of 30 * 30 + 40 * 40, not the
// larger of the two.
TEST_F(figures_test, CircleOfTheDraggedRadius) {
    // The end 30 across and 40 up: radius 50.
    draw(2014, 200, 200, 230, 240);
    pixel_set got = painted();
    for (auto [x, y] : got) EXPECT_LT(std::abs(std::hypot(x - 200, y - 200) - 50), 1.0);
    for (auto p : {std::pair{250, 200}, {150, 200}, {200, 250}, {200, 150}})
        EXPECT_TRUE(got.count(p));
    // The full outline is about 314 pixels around; the bound leaves room for rounding but fails if
    // an arc is missing.
    EXPECT_GT(got.size(), 280u);  // about 2 pi r
}

TEST_F(figures_test, FilledCircleCoversTheDisc) {
    drawing_flags = flag_fill_solid;
    draw(2016, 200, 200, 230, 240);
    pixel_set got = painted();
    // The scan reaches 60 from the centre, ten beyond the radius, so spilled filling is seen too.
    // Distances between 49 and 51 are left to rounding.
    for (int y = 140; y <= 260; ++y) {
        for (int x = 140; x <= 260; ++x) {
            double d = std::hypot(x - 200, y - 200);
            if (d <= 49) {
                EXPECT_TRUE(got.count({x, y})) << x << "," << y;
            }
            if (d >= 51) {
                EXPECT_FALSE(got.count({x, y})) << x << "," << y;
            }
        }
    }
}

struct zero_case {
    const char* name;
    int16_t tool;
    friend std::ostream& operator<<(std::ostream& out, const zero_case& c) { return out << c.name; }
};

class zero_size : public figures_test, public ::testing::WithParamInterface<zero_case> {};

// Anchor and end coincide, so width, height and radius are all zero. The solid fill flag is on for
// the outline tools as well and must not change their single point.
TEST_P(zero_size, AClickGivesOnePoint) {
    drawing_flags = flag_fill_solid;
    draw(GetParam().tool, 77, 66, 77, 66);
    EXPECT_EQ(painted(), (pixel_set{{77, 66}}));
}

INSTANTIATE_TEST_SUITE_P(Figures, zero_size,
                         ::testing::Values(zero_case{"line", 2012}, zero_case{"box", 2013},
                                           zero_case{"circle", 2014}, zero_case{"filled_box", 2015},
                                           zero_case{"filled_circle", 2016}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(figures_test, EscapeWhileStretchingAbandonsTheFigure) {
    // The pauses let the tool follow the pointer before Esc arrives, so there is a stretched
    // figure to take off the screen. The key code must end at 0, or the used Esc would act again
    // later.
    player_.play({move_to(150, 120), wait_polls(3), type_key(escape_key()), release()});
    start_at(100, 100, 2);
    run_tool(2013);
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(key_code, 0);
}

TEST_F(figures_test, EscapeWhileMovingAbandonsTheFigure) {
    player_.play(
        {move_to(150, 120), release(), move_to(200, 200), wait_polls(3), type_key(escape_key())});
    start_at(100, 100, 2);
    run_tool(2014);
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(key_code, 0);
}

// Keys wait behind one another: a key typed before Esc must not hold it back.
TEST_F(figures_test, EscapeAfterAnotherKeyStillAbandonsTheFigure) {
    const uint16_t a = bios_key('a', 0x1E);
    struct {
        const char* when;
        int16_t tool;
        std::vector<input_step> steps;
    } cases[] = {
        {"stretching",
         2013,
         {move_to(150, 120), wait_polls(3), type_key(a), wait_polls(3), type_key(escape_key()),
          wait_polls(3), move_to(160, 130), release()}},
        {"moving",
         2014,
         {move_to(150, 120), release(), move_to(200, 200), wait_polls(3), type_key(a),
          wait_polls(3), type_key(escape_key()), wait_polls(3), press(2), release()}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.when);
        // googletest runs SetUp once per test, and the saved program state is also put back once
        // per test. The second case therefore needs this call, and the pending and held keys
        // cleared by hand, so that nothing typed in the first reaches it.
        SetUp();
        key_pending = held_key_count = 0;
        player_.play(c.steps);
        start_at(100, 100, 2);
        run_tool(c.tool);
        EXPECT_TRUE(painted().empty());
    }
}

TEST_F(figures_test, TheWholeFigureMovesWithItsEndOnThePointer) {
    // The box is stretched to 10 by 5 and its end follows the pointer to 300,200. Its start
    // therefore lands at 290,195, and nothing may remain at the first position.
    player_.play({move_to(110, 105), release(), move_to(300, 200), press(2), release()});
    start_at(100, 100, 2);
    run_tool(2013);
    EXPECT_EQ(painted(), rectangle(290, 195, 300, 200, false));
}

TEST_F(figures_test, SprayFollowsTheSeedOfTheMoveCount) {
    drawing_flags = flag_spray;
    spray_radius = 15;
    spray_density = 6;
    // move_count seeds the spray, so equal counts must repeat the same dabs, as removing or
    // redrawing a sprayed figure requires. The page is cleared each time so that the sets can be
    // compared.
    auto sprayed_line = [](int16_t moves) {
        chart_display_for_tests().page.clear(0);
        move_count = moves;
        draw_figure(100, 100, 200, 100, figure_line);
        return painted();
    };
    pixel_set first = sprayed_line(7);
    // The bare line from 100 to 200 is 101 pixels; more than that shows that the spray was really
    // on.
    EXPECT_GT(first.size(), 101u);
    EXPECT_EQ(sprayed_line(7), first);
    EXPECT_NE(sprayed_line(8), first);
}

TEST_F(figures_test, TheEndStopsAtTheLimit) {
    figure = rect{};
    player_.play({move_to(40, 30), release()});
    start_at(10, 10, 2);
    // Cleared so that a value from before cannot pass for a result. This tool ends at the release,
    // which is why no placing click is queued.
    char_width = 0;
    run_tool(2050);
    // The cell limit is half the screen: 320 by 240, so nothing held it back here.
    EXPECT_EQ(char_width, 31);
    EXPECT_EQ(char_height, 21);

    player_.play({move_to(630, 470), release()});
    start_at(10, 10, 2);
    run_tool(2050);
    // Both ends are included, so the first drag gave 40 - 10 + 1 = 31. This one would give 621 by
    // 461, but the end is held at 320 and 240 from the anchor, giving 321 and 241.
    EXPECT_EQ(char_width, 321);
    EXPECT_EQ(char_height, 241);
}

}  // namespace
