// The default palette, the HLS conversion and colour cycling, read back
// from the stand-in display's uploaded palette.
#include "core/palette.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/colour_cycling.h"
#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

struct rgb_case {
    int entry;
    int red, green, blue;
};

void expect_colour(const rgb_entry& e, int red, int green, int blue, int entry) {
    EXPECT_EQ(e.red, red) << "entry " << entry;
    EXPECT_EQ(e.green, green) << "entry " << entry;
    EXPECT_EQ(e.blue, blue) << "entry " << entry;
}

// Reads the colour back from the display rather than from `palette`, so it passes only once an
// upload has carried the entry there; expect_colour checks an entry in memory whether or not it
// was uploaded.
void expect_shown(int index, const rgb_entry& e) {
    const rgb8& shown = chart_display().palette[index];
    EXPECT_EQ(shown.red, e.red) << "index " << index;
    EXPECT_EQ(shown.green, e.green) << "index " << index;
    EXPECT_EQ(shown.blue, e.blue) << "index " << index;
}

TEST(DefaultPalette, GeneratedTintsMatchTheCheckValues) {
    install_test_machine();
    build_default_palette();
    // Tint t of hue k sits at entry 16 + 16 * k + t. Entry 40 is k = 1, t = 8: hue 22.5, lightness
    // 0.5, saturation 0.5. The channel levels are then 0.25 and 0.75, giving blue 63 and red 191,
    // and green lies 22.5/60 of the way up at 0.4375, which is 111 after the cut toward zero.
    const rgb_case cases[] = {
        {16, 214, 193, 193}, {17, 208, 180, 180}, {24, 191, 63, 63},  {31, 106, 14, 14},
        {32, 214, 201, 193}, {40, 191, 111, 63},  {104, 79, 191, 63}, {152, 63, 191, 191},
        {216, 127, 63, 191}, {255, 106, 14, 83},
    };
    for (const rgb_case& c : cases) {
        expect_colour(palette[c.entry], c.red, c.green, c.blue, c.entry);
        expect_shown(c.entry, palette[c.entry]);
    }
}

TEST(DefaultPalette, FirstSixteenAreTheEightPrimariesTwice) {
    install_test_machine();
    build_default_palette();
    // Bit 0 of the entry number switches red, bit 1 green and bit 2 blue, while bit 3 changes
    // nothing: entry 12 is 8 + 4 and so the same blue as entry 4.
    const rgb_case cases[] = {
        {0, 0, 0, 0},   {1, 255, 0, 0},   {2, 0, 255, 0},   {3, 255, 255, 0},
        {4, 0, 0, 255}, {5, 255, 0, 255}, {6, 0, 255, 255}, {7, 255, 255, 255},
        {8, 0, 0, 0},   {9, 255, 0, 0},   {12, 0, 0, 255},  {15, 255, 255, 255},
    };
    for (const rgb_case& c : cases)
        expect_colour(palette[c.entry], c.red, c.green, c.blue, c.entry);
}

// A seventeenth tint would shift every later hue by one entry.
TEST(DefaultPalette, EveryHueHasSixteenTints) {
    install_test_machine();
    build_default_palette();
    for (int k = 0; k < 15; ++k) {
        for (int t = 0; t < 16; ++t) {
            // Lightness falls from 0.8 at t = 0 to 0.2375 at t = 15, and saturation is what
            // remains to 1. Fifteen hues, 22.5 degrees apart from 0 to 315, fill entries 16 to 255
            // exactly, the last being 16 + 16 * 14 + 15.
            double lightness = 0.8 - 0.0375 * t;
            int16_t r, g, b;
            hls_to_rgb(static_cast<float>(22.5 * k), static_cast<float>(lightness),
                       static_cast<float>(1 - lightness), r, g, b);
            expect_colour(palette[16 + 16 * k + t], r, g, b, 16 + 16 * k + t);
        }
    }
}

TEST(DefaultPalette, SixteenColourDisplayShowsOnlyThePrimaries) {
    install_test_machine({"--layout=planar4"});
    build_default_palette();
    // The mask folds 8 to 15 onto 0 to 7, so index 9 must show the red of entry 1.
    for (int i = 0; i < 16; ++i) expect_shown(i, palette[i & 7]);
    // The tints exist all the same.
    expect_colour(palette[255], 106, 14, 83, 255);
}

TEST(HueLightnessSaturation, ConvertsTheReferenceColours) {
    struct hls_case {
        float hue, lightness, saturation;
        int red, green, blue;
    };
    const hls_case cases[] = {
        {0, 0.5f, 1.0f, 255, 0, 0},
        {120, 0.5f, 1.0f, 0, 255, 0},
        {240, 0.5f, 1.0f, 0, 0, 255},
        {0, 1.0f, 0.0f, 255, 255, 255},
        {200, 1.0f, 0.0f, 255, 255, 255},
        {90, 0.5f, 0.0f, 127, 127, 127},  // 127.5 cut toward zero
        // Lightness above one half: m2 = 0.75 + 1 - 0.75 = 1, m1 = 0.5.
        {0, 0.75f, 1.0f, 255, 127, 127},
        {-120, 0.5f, 1.0f, 0, 0, 255},  // hue wraps to 240
    };
    for (const hls_case& c : cases) {
        // No expected channel is -1, so one that the conversion fails to set shows up as a
        // mismatch.
        int16_t r = -1, g = -1, b = -1;
        hls_to_rgb(c.hue, c.lightness, c.saturation, r, g, b);
        EXPECT_EQ(r, c.red) << "hue " << c.hue << " lightness " << c.lightness;
        EXPECT_EQ(g, c.green) << "hue " << c.hue << " lightness " << c.lightness;
        EXPECT_EQ(b, c.blue) << "hue " << c.hue << " lightness " << c.lightness;
    }
}

// One channel over the hue circle: it climbs from lo to hi between 0 and 60, holds hi to 180,
// falls back to lo by 240 and stays there to 360. At 210 it is halfway down, 0.75 - 0.5 * 30 / 60
// = 0.5.
TEST(HueLightnessSaturation, ChannelRampsBetweenTheLevels) {
    const float lo = 0.25f, hi = 0.75f;
    struct value_case {
        float hue;
        double expected;
    };
    // The expected value near 60 widens the same float 59.999f to double; the decimal 59.999 would
    // differ by more than the 1e-12 tolerance allows.
    const value_case cases[] = {
        {0, lo},    {30, 0.5}, {59.999f, lo + (hi - lo) * double{59.999f} / 60},
        {60, hi},   {179, hi}, {210, 0.5},
        {240, lo},  {360, lo}, {-330, 0.5},  // -330 + 360 = 30
        {390, 0.5}, {720, lo},               // 720 - 360 = 360, which is not above 360
    };
    for (const value_case& c : cases)
        EXPECT_NEAR(hls_value(c.hue, lo, hi), c.expected, 1e-12) << "hue " << c.hue;
}

// Cycling over a range of distinct colours, so that a rotation by the wrong
// amount shows.
class ColourCycling : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_machine();
        // Red equals the entry number, so each colour is unique and a wrong source entry is
        // visible in the failure message.
        for (int i = 0; i < 256; ++i)
            palette[i] = {static_cast<int16_t>(i), static_cast<int16_t>(255 - i), 7};
        // The display must start out with these colours, because the tests also check indexes that
        // no step has touched.
        upload_palette();
        // The three range values have to agree: length = last - first + 1, here 15 - 1 + 1.
        range_first = 1;
        range_last = 15;
        range_length = 15;
        cycle_delay = 31;
        cycle_tick = 0;
        cycle_phase = 0;
        cycle_held_top = -1;
    }
    // The hold is global state, so it is released here even when a test stops before releasing it
    // itself.
    void TearDown() override { cycle_held_top = -1; }
    // One step: the polls up to the next one.
    static void step() {
        // With cycle_delay at 31 the step falls on poll 32, which also puts cycle_tick back to 0,
        // so calls can follow one another without drifting.
        for (int i = 0; i < 32; ++i) colour_cycle_tick();
    }
};

TEST_F(ColourCycling, StepsOnEveryThirtySecondPoll) {
    for (int i = 0; i < 31; ++i) colour_cycle_tick();
    EXPECT_EQ(cycle_phase, 0);
    expect_shown(1, palette[1]);
    colour_cycle_tick();
    EXPECT_EQ(cycle_phase, 1);
    EXPECT_EQ(cycle_tick, 0);
}

TEST_F(ColourCycling, OneStepMovesEveryColourOnePlaceUp) {
    step();
    expect_shown(1, palette[15]);
    expect_shown(2, palette[1]);
    expect_shown(15, palette[14]);
    // Outside the range and in the picture's palette nothing changes.
    expect_shown(0, palette[0]);
    expect_shown(16, palette[16]);
    // Cycling works on display_palette, and `palette` keeps the picture's own colours as the
    // source for later steps.
    expect_colour(palette[1], 1, 254, 7, 1);
}

TEST_F(ColourCycling, PhaseCarriesOnAndWrapsAfterTheLastPlace) {
    step();
    step();
    EXPECT_EQ(cycle_phase, 2);
    expect_shown(3, palette[1]);
    // At phase 2 an index shows the entry two places below it, wrapping within the range: 1 - 2 +
    // 15 = 14.
    expect_shown(1, palette[14]);
    // The display still shows phase 2 here, yet one step must bring back the unrotated colours.
    // That holds only if a step builds its result from `palette` and the phase, not by shifting
    // what is on show.
    cycle_phase = 14;  // the last place of a fifteen-entry range
    step();
    EXPECT_EQ(cycle_phase, 0);
    for (int i = 1; i <= 15; ++i) expect_shown(i, palette[i]);
}

TEST_F(ColourCycling, HeldEntriesKeepTheirColoursWhileTheCycleTurnsOn) {
    range_last = 20;
    range_length = 20;
    // The call returns the previous top held entry, -1 meaning none, so a caller can restore it
    // afterwards. Entries up to and including 15 are now held.
    EXPECT_EQ(hold_cycled_colours(15), -1);
    step();
    EXPECT_EQ(cycle_phase, 1);
    for (int i = 0; i <= 15; ++i) expect_shown(i, palette[i]);
    // Index 16 is the first one not held. It takes the colour of entry 15 although index 15 itself
    // still shows it, since the rotation runs over the full range from 1 to 20.
    expect_shown(16, palette[15]);
    expect_shown(20, palette[19]);
    // The held entries turn in the working copy all the same.
    EXPECT_EQ(display_palette[1].red, palette[20].red);
    EXPECT_EQ(hold_cycled_colours(-1), 15);
    step();
    EXPECT_EQ(cycle_phase, 2);
    // The phase kept counting during the hold, so the released entries join at phase 2 and not
    // where they stopped: 1 - 2 + 20 = 19.
    expect_shown(1, palette[19]);
    expect_shown(3, palette[1]);
}

TEST_F(ColourCycling, OneEntryRangeNeverChanges) {
    range_first = range_last = 5;
    range_length = 1;
    for (int s = 0; s < 3; ++s) {
        step();
        // A range of one has 0 as its sole phase; the neighbour at index 6 is checked to show that
        // nothing spills past the range.
        EXPECT_EQ(cycle_phase, 0);
        expect_shown(5, palette[5]);
        expect_shown(6, palette[6]);
    }
}

// A range that leaves 0 to 255 at either end is refused whole, not clipped: 250 to 255 exist, but
// they must not turn either.
TEST_F(ColourCycling, RangeOutsideThePaletteTurnsNothing) {
    range_first = 250;
    range_last = 264;
    range_length = 15;
    step();
    for (int i = 240; i < 256; ++i) expect_shown(i, palette[i]);
    // The length of 15 set above still fits this range, 11 - (-3) + 1.
    range_first = -3;
    range_last = 11;
    step();
    for (int i = 0; i < 16; ++i) expect_shown(i, palette[i]);
}

}  // namespace
