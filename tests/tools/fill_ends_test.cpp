// Fills that must end by themselves: a stand-in key comes only after many
// polls, so a fill that never ends is stopped and reported, not waited for.
#include <gtest/gtest.h>

#include "core/palette.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/tool_dispatcher.h"

namespace {

class FillEnds : public painting_test {
protected:
    // True when the fill ended before the stand-in key came.
    bool fill_ends_by_itself(int x, int y) {
        player_.play({release(), wait_polls(200000), type_key(bios_key('q', 0x10))});
        start_at(x, y, 2);
        run_tool(2000);
        return !player_.finished();
    }
    static void outline(int x0, int y0, int x1, int y1, int colour) {
        auto& page = chart_display_for_tests().page;
        for (int x = x0; x <= x1; ++x) {
            page.set_pixel(x, y0, uint8_t(colour));
            page.set_pixel(x, y1, uint8_t(colour));
        }
        for (int y = y0; y <= y1; ++y) {
            page.set_pixel(x0, y, uint8_t(colour));
            page.set_pixel(x1, y, uint8_t(colour));
        }
    }
};

// A reversed range (first above last) clamps every gradient colour to an end
// of the range; those pixels must not be found again.
TEST_F(FillEnds, AGradientWithAReversedRangeEndsByItself) {
    struct range_case {
        int16_t first, last;
        gradient_def gradient;
    };
    const range_case cases[] = {
        {200, 100, gradient_def{50, 0, 300, 0, -1}},  // linear across the box
        {31, 16, gradient_def{150, 25, 0, 0, 60}},    // radial from the middle
        {255, 1, gradient_def{300, 0, 50, 0, -1}},    // linear, falling
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        // The area already holds the colour the clamped gradient paints.
        chart_display_for_tests().page.clear(uint8_t(c.last));
        drawing_flags = flag_fill_gradient;
        range_first = c.first;
        range_last = c.last;
        range_length = static_cast<int16_t>(c.last - c.first + 1);
        gradient = c.gradient;
        outline(40, 10, 310, 40, 5);
        ASSERT_TRUE(fill_ends_by_itself(60, 20));
        ASSERT_TRUE(fill_ends_by_itself(60, 20));  // and again on its own result
        EXPECT_EQ(pixel(20, 20), c.last);          // nothing outside the box
    }
}

}  // namespace
