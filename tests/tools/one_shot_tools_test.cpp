// The one-shot tools (colour picker, cut and copy, pattern capture,
// gradients, stamp scaling), the console texts, region selection and the
// codes that only wait for the button.
#include <cstring>
#include <filesystem>

#include "core/palette.h"
#include "files/picture_loader.h"
#include "platform/dos/dos_drives.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/region_select.h"
#include "tools/region_tools.h"
#include "tools/tool_dispatcher.h"
#include "tools/tool_state.h"

namespace {

// Adds a temporary folder, as the DOS drive, to the painting fixture. The tools take their input
// and leave their results in global variables, so a case sets those, plays a drag through the
// dispatcher and reads them back.
class one_shot_test : public painting_test {
protected:
    void SetUp() override {
        painting_test::SetUp();
        // DOS names such as C:\CLIPS\PART.DPI now lead into this case's own folder, so saved clips
        // do not meet those of another case.
        dos_reset(dir_.path().c_str());
        // The colours and the stamp as at start-up, whatever an earlier case left.
        colour_1 = 15;
        colour_2 = 0;
        stamp_in_memory = 0;
        stamp_scaled = 0;
        stamp_orientation = 0;
        clip_file[0] = 0;
        stamp_file[0] = 0;
        stamp_width = 0;
        stamp_height = 0;
        // Any value but -1 would do: the cut case looks for -1 here to see that a new stamp has
        // reset the map.
        colour_map[0] = 0;
    }
    // The palette index of the range nearest to colour j, lowest first.
    static int nearest_in_range(int j) {
        // The squared distance is enough for comparing. The test below is strict, so of two
        // equally near colours the lower index stays, and -1 means that no colour has been tried
        // yet.
        int best = range_first;
        long best_distance = -1;
        for (int u = range_first; u <= range_last; ++u) {
            long dr = palette[u].red - palette[j].red, dg = palette[u].green - palette[j].green;
            long db = palette[u].blue - palette[j].blue;
            long d = dr * dr + dg * dg + db * db;
            if (best_distance < 0 || d < best_distance) {
                best = u;
                best_distance = d;
            }
        }
        return best;
    }
    temporary_directory dir_;
    // Writes straight to the page, so the driver's mode and colour have no effect on it.
    void put(int x, int y, int colour) {
        chart_display_for_tests().page.set_pixel(x, y, uint8_t(colour));
    }
    // Press at (x0, y0), drag to (x1, y1) and release.
    void drag_tool(int16_t tool, int x0, int y0, int x1, int y1, int button = 2) {
        // The move and the release are queued before the tool runs, because run_tool does not
        // return until it has followed the drag to its end.
        player_.play({move_to(x1, y1), release()});
        start_at(x0, y0, button);
        current_tool = tool;
        // A one-shot tool hands over to previous_tool when done, which is why the cases expect
        // 2013 in current_tool afterwards.
        previous_tool = 2013;
        run_tool(tool);
        // A tool that stopped before the release would leave events behind for the next drag.
        EXPECT_TRUE(player_.finished());
    }
};

TEST_F(one_shot_test, ColourPickerSetsTheColourOfTheButton) {
    put(50, 50, 77);
    put(60, 60, 201);
    drag_tool(2020, 50, 50, 50, 50, 2);
    EXPECT_EQ(colour_1, 77);
    EXPECT_EQ(colour_2, 0);
    EXPECT_EQ(current_tool, 2013);
    // Button 4 sets the second colour and must leave the first at 77.
    drag_tool(2020, 60, 60, 60, 60, 4);
    EXPECT_EQ(colour_1, 77);
    EXPECT_EQ(colour_2, 201);
}

TEST_F(one_shot_test, ColourPickerSeesWhatWasJustPainted) {
    put(50, 50, 77);
    drag_tool(2020, 50, 50, 50, 50);
    // A picker reading a copy of the page kept from the first pick would still give 77.
    put(50, 50, 78);
    drag_tool(2020, 50, 50, 50, 50);
    EXPECT_EQ(colour_1, 78);
}

TEST_F(one_shot_test, CutSavesUnderTheDefaultNameAndClearsToColourTwo) {
    colour_2 = 4;
    // Set so that the cut can be seen to clear it: a new stamp starts at its own size.
    stamp_scaled = 1;
    // Dragged from the far corner back, so the corners have to be sorted. Both edges belong to the
    // region: 20 - 10 + 1 = 11 wide and 15 - 10 + 1 = 6 high.
    drag_tool(2040, 20, 15, 10, 10);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(pixel(x, y), x >= 10 && x <= 20 && y >= 10 && y <= 15 ? 4 : 0);
    EXPECT_EQ(stamp_width, 11);
    EXPECT_EQ(stamp_height, 6);
    EXPECT_STREQ(clip_file, "DEFAULT.DPI");
    EXPECT_STREQ(stamp_file, "DEFAULT.DPI");
    EXPECT_EQ(stamp_scaled, 0);
    EXPECT_EQ(current_tool, 2013);
    EXPECT_EQ(clip_rect.x0, 10);
    EXPECT_EQ(clip_rect.y1, 15);
    EXPECT_TRUE(std::filesystem::exists(dir_.file("DEFAULT.DPI")));
    EXPECT_EQ(colour_map[0], -1);
}

TEST_F(one_shot_test, ACutWhoseSaveFailsLeavesTheRegionAndTheStamp) {
    // The clip file cannot be written: a folder has its name.
    std::filesystem::create_directory(dir_.file("DEFAULT.DPI"));
    // An earlier stamp with values of its own, so that any change made before the save has
    // succeeded shows up.
    std::strcpy(stamp_file, "C:\\OLD.DPI");
    stamp_width = 7;
    stamp_height = 5;
    colour_map[0] = 3;
    // With a colour other than 0, a region cleared by mistake would add pixels to painted().
    colour_2 = 4;
    for (int x = 5; x < 25; ++x) put(x, 12, 9);
    for (int16_t tool : {int16_t{2040}, int16_t{2041}}) {
        drag_tool(tool, 20, 15, 10, 10);
        pixel_set line;
        for (int x = 5; x < 25; ++x) line.insert({x, 12});
        EXPECT_EQ(painted(), line) << tool;
        EXPECT_STREQ(stamp_file, "C:\\OLD.DPI") << tool;
        EXPECT_EQ(stamp_width, 7);
        EXPECT_EQ(stamp_height, 5);
        EXPECT_EQ(colour_map[0], 3);
        // The tool is given up after a failed save too.
        EXPECT_EQ(current_tool, 2013);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_.file("DEFAULT.DPI")));
}

TEST_F(one_shot_test, ACopiedRegionPaintsAsTheStamp) {
    put(10, 10, 40);
    put(13, 12, 41);
    put(11, 11, 77);
    drag_tool(2041, 10, 10, 13, 12);
    ASSERT_EQ(stamp_width, 4);
    ASSERT_EQ(stamp_height, 3);
    // The dabs go through the driver, so its write mode has to be set for plain replacement.
    drv_set_mode(write_replace);

    // Opaque: all twelve pixels, placed with the stamp's middle on the point.
    dab_brush(200, 100, 0, 0, brush_stamp_opaque);
    for (int v = 0; v < 3; ++v) {
        for (int u = 0; u < 4; ++u) {
            // The corner is 200 - 4 / 2 = 198 and, halving downwards, 100 - 3 / 2 = 99. The
            // stamp's colours are not painted as they are but as the nearest ones in the range.
            EXPECT_EQ(pixel(198 + u, 99 + v), nearest_in_range(pixel(10 + u, 10 + v)))
                << u << "," << v;
        }
    }
    // Transparent: the pixels of colour_2 (0) are left out.
    chart_display_for_tests().page.clear(0);
    put(10, 10, 40);
    put(13, 12, 41);
    put(11, 11, 77);
    dab_brush(300, 100, 0, 0, brush_stamp_transparent);
    // The first three are the source pixels put back above. The others are the same pixels moved
    // by (288, 89), from (10, 10) to (298, 99).
    pixel_set expected = {{10, 10}, {13, 12}, {11, 11}, {298, 99}, {301, 101}, {299, 100}};
    EXPECT_EQ(painted(), expected);
    EXPECT_EQ(pixel(298, 99), nearest_in_range(40));
    EXPECT_EQ(pixel(301, 101), nearest_in_range(41));
}

TEST_F(one_shot_test, AStampQuarterTurnedAndScaledUp) {
    put(10, 10, 40);
    drag_tool(2041, 10, 10, 11, 10);  // 2 by 1, colour 40 on the left
    stamp_orientation = 2;
    stamp_scaled = 1;
    // The scaled size is that before the turn, so 4 by 2 comes out 2 wide and 4 high. The stamp's
    // right half has colour_2 and is left out.
    stamp_scaled_width = 4;
    stamp_scaled_height = 2;
    drv_set_mode(write_replace);
    chart_display_for_tests().page.clear(0);
    dab_brush(100, 100, 0, 0, brush_stamp_transparent);
    // On screen 2 by 4 (turned): origin (99, 98). Pixel (0, 0) maps to
    // (0, 3) and (1, 1) to (2, 1) after scaling and the turn
    // (u, v) -> (v, W - u - 1) with W = 4: the cell [0, 2) x [1, 3).
    pixel_set expected;
    for (int y = 98 + 1; y < 98 + 3; ++y)
        for (int x = 99 + 0; x < 99 + 2; ++x) expected.insert({x, y});
    EXPECT_EQ(painted(), expected);
}

TEST_F(one_shot_test, CopyLeavesThePictureAndKeepsANamedClipFile) {
    // The clip's folder has to exist before the tool can save into it.
    std::filesystem::create_directory(dir_.file("CLIPS"));
    std::strcpy(clip_file, "C:\\CLIPS\\PART.DPI");
    put(12, 12, 9);
    drag_tool(2041, 10, 10, 20, 15);
    EXPECT_EQ(painted(), (pixel_set{{12, 12}}));
    EXPECT_STREQ(stamp_file, "C:\\CLIPS\\PART.DPI");
    EXPECT_EQ(stamp_width, 11);
}

TEST_F(one_shot_test, PatternCaptureCopiesTheBoxRowByRow) {
    put(100, 100, 1);
    put(103, 100, 2);
    put(100, 101, 3);
    put(103, 101, 4);
    drag_tool(2045, 103, 101, 100, 100);
    ASSERT_EQ(pattern_width, 4);
    ASSERT_EQ(pattern_height, 2);
    // Rows follow each other without padding, the one with the lowest y first: the pixel at (103,
    // 101) is at 1 * 4 + 3 = 7.
    const uint8_t expected[] = {1, 0, 0, 2, 3, 0, 0, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pattern_pixels[i], expected[i]) << i;
}

TEST_F(one_shot_test, PatternCaptureIsAtMostSixtyFourSquare) {
    put(10, 10, 5);
    // The last pixel that fits, 10 + 63 = 73 each way, though the drag covers 291 by 291.
    put(73, 73, 6);
    drag_tool(2045, 10, 10, 300, 300);
    EXPECT_EQ(pattern_width, 64);
    EXPECT_EQ(pattern_height, 64);
    EXPECT_EQ(pattern_pixels[0], 5);
    EXPECT_EQ(pattern_pixels[63 * 64 + 63], 6);
}

TEST_F(one_shot_test, LinearGradientFromTheDraggedLine) {
    drag_tool(2046, 30, 40, 130, 90);
    EXPECT_EQ(gradient.x0, 30);
    EXPECT_EQ(gradient.y0, 40);
    EXPECT_EQ(gradient.x1, 130);
    EXPECT_EQ(gradient.y1, 90);
    // A radius of -1 marks the gradient as linear. The radial tool stores a real radius here.
    EXPECT_EQ(gradient.radius, -1);
    EXPECT_EQ(current_tool, 2013);
}

TEST_F(one_shot_test, LinearGradientOfAClickIsOneScreenWide) {
    drag_tool(2046, 30, 40, 30, 40);
    // A click gives a line without length or direction, so a level one of 640 is used, even where
    // it ends outside the picture.
    EXPECT_EQ(gradient.x1, 30 + 640);
    EXPECT_EQ(gradient.y1, 40);
}

TEST_F(one_shot_test, RadialGradientTakesTheDraggedRadiusOrTheScreenHeight) {
    drag_tool(2047, 100, 100, 130, 140);
    EXPECT_EQ(gradient.x0, 100);
    EXPECT_EQ(gradient.y0, 100);
    // The distance between the two points: the root of 30 * 30 + 40 * 40 is 50.
    EXPECT_EQ(gradient.radius, 50);
    drag_tool(2047, 200, 210, 200, 210);
    EXPECT_EQ(gradient.x0, 200);
    // A click would give radius 0, so 480 takes its place.
    EXPECT_EQ(gradient.radius, 480);
}

TEST_F(one_shot_test, FreeStampScalingTakesTheBoxWithoutTheEdgePixel) {
    drag_tool(2052, 130, 110, 100, 100);
    EXPECT_EQ(stamp_scaled, 1);
    // The plain difference, 130 - 100, where a cut would count both edges and get 31.
    EXPECT_EQ(stamp_scaled_width, 30);
    EXPECT_EQ(stamp_scaled_height, 10);
    EXPECT_EQ(current_tool, 2013);
}

TEST_F(one_shot_test, AspectKeepingScaleTreatsAnUnsizedStampAsOneByOne) {
    stamp_width = 0;
    stamp_height = 0;
    // fx = 30, fy = 10: the mean 20 for both sides.
    drag_tool(2051, 100, 100, 130, 110);
    // The size of 1 is also stored in the stamp. Dividing the box by a size of 0 would give no
    // usable factor.
    EXPECT_EQ(stamp_width, 1);
    EXPECT_EQ(stamp_height, 1);
    EXPECT_EQ(stamp_scaled_width, 20);
    EXPECT_EQ(stamp_scaled_height, 20);
}

TEST_F(one_shot_test, AspectKeepingScaleFollowsTheStampsShape) {
    stamp_width = 40;
    stamp_height = 20;
    // fx = 60 / 40 = 1.5, fy = 10 / 20 = 0.5: s = 1, the box 40 by 20.
    drag_tool(2051, 100, 100, 160, 110);
    EXPECT_EQ(stamp_scaled_width, 40);
    EXPECT_EQ(stamp_scaled_height, 20);
}

TEST_F(one_shot_test, PostScriptToolsOnlySaySo) {
    ::testing::internal::CaptureStdout();
    // No pointer events are queued, so these two must return without waiting for the button.
    run_tool(2043);
    run_tool(2044);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "action_write_post, shouldn't do this\naction_write_cpost, shouldn't do this\n");
    EXPECT_TRUE(painted().empty());
}

TEST_F(one_shot_test, OtherCodesOnlyWaitForTheButton) {
    for (int16_t code : {int16_t{2001}, int16_t{2030}, int16_t{2042}, int16_t{2053}, int16_t{0}}) {
        player_.play({release()});
        start_at(100, 100, 2);
        run_tool(code);
        // The button was down at the start, so 0 shows that the tool waited for the release.
        EXPECT_EQ(pointer_buttons, 0);
        EXPECT_TRUE(painted().empty());
    }
}

TEST_F(one_shot_test, RegionsOfTheWholePictureAndTheView) {
    rect r{};
    select_region(r, region_whole_picture);
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 639);
    EXPECT_EQ(r.y1, 479);
    select_region(r, region_visible_view);
    EXPECT_EQ(r.x0, view_x);
    // Measured from the view's corner, so this holds wherever the view stands. The last pixel is
    // included, hence 639 and not 640.
    EXPECT_EQ(r.x1, view_x + 639);
    EXPECT_EQ(r.y1, view_y + 479);
}

TEST_F(one_shot_test, RegionOfADraggedBoxIsSorted) {
    // Screen rows count from the top and picture rows from the bottom, so picture row 200 is
    // screen row 279.
    chart_pointer_move_to_screen(300, 479 - 200);
    // The press is queued as well, since select_region waits for it, whereas drag_tool starts with
    // the button down.
    player_.play({press(2), move_to(100, 150), release()});
    rect r{};
    select_region(r, region_dragged_box);
    EXPECT_EQ(r.x0, 100);
    EXPECT_EQ(r.y0, 150);
    EXPECT_EQ(r.x1, 300);
    EXPECT_EQ(r.y1, 200);
    // Nothing shown during the drag may stay on the page.
    EXPECT_TRUE(painted().empty());
}

}  // namespace
