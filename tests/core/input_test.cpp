// Input polling: pointer mapping, zoom keys, axis locks, snapping and the
// viewport, driven through the stand-in pointer and keyboard.
#include "core/input.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/display_driver.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "platform/screen_image.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"

namespace {

void start(const std::vector<std::string>& machine = {}) {
    install_test_machine(machine);
    // The input state as the program starts with it, whatever ran before.
    pointer_x = pointer_y = 0;
    pointer_origin_x = pointer_origin_y = 0;
    view_x = view_y = 0;
    zoom = 1;
    key_code = key_pending = 0;
    shift_state = 0;
    setup_pointer_mapping();
    scroll_margin = scroll_step_x;
    follow_pointer(true);
}

// The screen pixel whose centre shows picture pixel (x, y) at zoom 1 on a
// page the size of the screen.
void point_at(int x, int y) {
    chart_pointer_move_to_screen(x, screen_height - 1 - y);
}

void press(const char* name) {
    uint16_t key = 0;
    std::string error;
    ASSERT_TRUE(parse_key(name, key, error)) << error;
    bios_push_key(key);
}

TEST(PointerMapping, EveryScreenPixelLandsOnThePixelUnderIt) {
    start();
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            chart_pointer_move_to_screen(x, y);
            poll_input(mode_menu);
            ASSERT_EQ(pointer_x, x);
            ASSERT_EQ(pointer_y, 479 - y);
        }
    }
}

TEST(PointerMapping, DeviceOriginOfTheMappedAreaIsColumnZero) {
    start();
    // The mapped area starts tablet_x_offset units into the device range.
    EXPECT_EQ(tablet_scale, 1.0f);
    int32_t w = tablet_x_max - tablet_x_min + 1;
    EXPECT_EQ(w - w / 20, 640);
    EXPECT_EQ(tablet_x_offset, (tablet_x_max - 640 - tablet_x_min + 1) / 2);
}

TEST(Zoom, TabFromOneToTwoCentresOnThePointer) {
    start();
    point_at(400, 300);
    poll_input(mode_picture);
    press("Tab");
    poll_input(mode_picture);
    EXPECT_EQ(zoom, 2);
    EXPECT_EQ(view_x, 240);
    EXPECT_EQ(view_y, -60);
    EXPECT_EQ(pointer_origin_x, 240);
    EXPECT_EQ(pointer_origin_y, 180);
    EXPECT_EQ(key_code, 32);
    EXPECT_EQ(key_pending, 0);
    EXPECT_EQ(chart_display().view_x, 240);
    EXPECT_EQ(chart_display().view_y, -60);
    EXPECT_EQ(chart_display().zoom, 2);
}

struct zoom_case {
    int max_zoom;
    const char* key;
    std::vector<int> expected;
};

class ZoomSequence : public ::testing::TestWithParam<zoom_case> {};

TEST_P(ZoomSequence, CyclesThroughTheFactors) {
    const zoom_case& c = GetParam();
    start({"--max-zoom=" + std::to_string(c.max_zoom)});
    point_at(320, 240);
    poll_input(mode_picture);
    for (int expected : c.expected) {
        press(c.key);
        poll_input(mode_picture);
        EXPECT_EQ(zoom, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ZoomSequence,
                         ::testing::Values(zoom_case{8, "Tab", {2, 4, 8, 1}},
                                           zoom_case{8, "Shift+Tab", {8, 4, 2, 1}},
                                           zoom_case{6, "Tab", {2, 4, 1}},
                                           zoom_case{6, "Shift+Tab", {6, 3, 1}}),
                         [](const ::testing::TestParamInfo<zoom_case>& p) {
                             return std::string(p.param.key[0] == 'T' ? "tab" : "shift_tab") +
                                    "_max_" + std::to_string(p.param.max_zoom);
                         });

TEST(Zoom, TabIsAnOrdinaryKeyWhenTheDriverCannotZoom) {
    start({"--max-zoom=1"});
    press("Tab");
    poll_input(mode_picture);
    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(key_code, 9);
    EXPECT_EQ(key_pending, 1);
}

TEST(AxisLocks, ShiftKeepsTheColumnCtrlTheRowBothFreeze) {
    struct lock_case {
        uint8_t bios;
        int x, y;
    };
    const lock_case cases[] = {
        {0, 300, 200},
        {shift_left, 100, 200},
        {shift_right, 100, 200},
        {shift_ctrl, 300, 50},
        {shift_left | shift_ctrl, 100, 50},
    };
    for (const auto& c : cases) {
        start();
        point_at(100, 50);
        poll_input(mode_picture);
        bios_set_shift_state(c.bios);
        point_at(300, 200);
        poll_input(mode_picture);
        EXPECT_EQ(pointer_x, c.x) << int{c.bios};
        EXPECT_EQ(pointer_y, c.y) << int{c.bios};
    }
}

TEST(GridSnap, SnapsOnThePictureButNotInMenus) {
    start();
    drawing_flags = flag_snap;
    brush_size = 10;
    point_at(37, 59);
    poll_input(mode_picture);
    EXPECT_EQ(pointer_x, 30);
    EXPECT_EQ(pointer_y, 50);
    poll_input(mode_menu);
    EXPECT_EQ(pointer_x, 37);
    EXPECT_EQ(pointer_y, 59);
}

TEST(GridSnap, BrushSizeZeroDoesNotDivide) {
    start();
    drawing_flags = flag_snap;
    brush_size = 0;
    point_at(37, 59);
    poll_input(mode_picture);
    EXPECT_EQ(pointer_x, 37);
}

TEST(Viewport, NarrowPictureLeavesANegativeOrigin) {
    // 320 columns on a 640-wide screen: pulling back inside the picture
    // steps the origin below zero.
    start({"--page=320x480"});
    point_at(100, 100);
    poll_input(mode_picture);
    follow_pointer(true);
    EXPECT_LT(view_x, 0);
    EXPECT_EQ(chart_display().view_x, view_x);
}

// The picture pixel the screen shows at screen pixel (sx, sy).
struct picture_point {
    int x, y;
};
picture_point shown_at(int sx, int sy) {
    const chart_display_state& d = chart_display();
    return {d.view_x + sx / d.zoom, d.view_y + d.screen_height - 1 - sy / d.zoom};
}

// Until the view has not moved for longer than a scroll interval: a mouse
// resting in the margin scrolls it once each interval, not at every poll.
void poll_until_still(int limit = 10000) {
    int unchanged = 0;
    for (int i = 0; i < limit; ++i) {
        int16_t x = view_x, y = view_y;
        poll_input(mode_menu);
        unchanged = x == view_x && y == view_y ? unchanged + 1 : 0;
        if (unchanged * 10 > static_cast<int>(2 * scroll_interval_ms)) return;
    }
    FAIL() << "the view never came to rest";
}

TEST(Viewport, Resting_at_the_windows_edge_scrolls_to_the_pages_edge) {
    start({"--page=1280x960"});
    chart_pointer_move_to_screen(639, 0);
    poll_until_still();
    EXPECT_EQ(view_x, 1280 - 640);
    EXPECT_EQ(view_y, 960 - 480);
    EXPECT_EQ(pointer_x, 1279);
    EXPECT_EQ(pointer_y, 959);
    chart_pointer_move_to_screen(0, 479);
    poll_until_still();
    EXPECT_EQ(view_x, 0);
    EXPECT_EQ(view_y, 0);
    EXPECT_EQ(pointer_x, 0);
    EXPECT_EQ(pointer_y, 0);
}

// A presenter whose clock moves `step` milliseconds at each keyboard poll.
class paced_polls : public presenter {
public:
    explicit paced_polls(uint32_t step) : step_(step) {}
    void keyboard_polled() override { clock_ += step_; }
    uint32_t clock_ms() override { return clock_; }

private:
    uint32_t step_, clock_ = 0;
};

// A mouse resting in the scroll margin scrolls the view once each scroll
// interval of the clock, or once a poll when polls come further apart,
// however often the program polls.
TEST(Viewport, RestingInTheMarginScrollsAtASteadyPace) {
    for (uint32_t step : {1u, 2u, 5u, 10u, 20u, 50u}) {
        SCOPED_TRACE(::testing::Message() << step << " ms a poll");
        start({"--page=2048x2048"});
        paced_polls polls(step);
        set_presenter(&polls);
        chart_pointer_move_to_screen(639, 240);
        const uint32_t span = 800;
        int changes = 0;
        for (uint32_t t = 0; t < span; t += step) {
            const int16_t before = view_x;
            poll_input(mode_picture);
            changes += view_x != before;
        }
        set_presenter(nullptr);
        EXPECT_EQ(changes, static_cast<int>(span / std::max(step, scroll_interval_ms)));
        EXPECT_LT(view_x, 2048 - 640);  // still short of the page's edge
    }
}

// Away from the scroll margins every screen pixel reaches the picture pixel
// shown under it, whatever the page, the zoom keys pressed and a menu's zoom
// to 1 and back in between.
TEST(PointerMapping, TheCursorSitsUnderTheMouseAtEveryZoom) {
    const char* pages[] = {"--page=640x480", "--page=2048x2048", "--page=1024x768"};
    const char* keys[] = {"Tab", "Tab",       "menu",      "Tab",       "Shift+Tab",
                          "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab", "menu"};
    for (const char* page : pages) {
        start({page});
        int start_x = 123, start_y = 77;
        for (const char* key : keys) {
            SCOPED_TRACE(std::string(page) + " after " + key + " at zoom " + std::to_string(zoom));
            chart_pointer_move_to_screen(start_x, start_y);
            poll_input(mode_menu);
            if (std::string(key) == "menu") {
                // A menu shows zoom 1 and goes back; the mapping origin stays.
                int16_t before = zoom;
                zoom = 1;
                follow_pointer(true);
                poll_input(mode_menu);
                zoom = before;
                follow_pointer(true);
            } else {
                press(key);
            }
            poll_input(mode_menu);
            poll_until_still();
            const int z = zoom, edge = (scroll_margin + 2) * z;
            for (int sy = edge; sy < 480 - edge; sy += 13) {
                for (int sx = edge; sx < 640 - edge; sx += 11) {
                    chart_pointer_move_to_screen(sx, sy);
                    poll_input(mode_menu);
                    picture_point p = shown_at(sx, sy);
                    ASSERT_EQ(pointer_x, p.x) << sx << "," << sy;
                    ASSERT_EQ(pointer_y, p.y) << sx << "," << sy;
                }
            }
            start_x = (start_x * 7 + 101) % 640;
            start_y = (start_y * 5 + 37) % 480;
        }
    }
}

// Whenever the picture is at least as large as the view, the view lies
// inside it at every zoom.
TEST(Viewport, StaysInsideThePictureAtEveryZoom) {
    const char* pages[] = {"--page=640x480", "--page=1024x768", "--page=2048x2048"};
    for (const char* page : pages) {
        start({page});
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        // First the steps a user took when a black band showed, then a walk.
        const int steps[][3] = {{400, 179, 1}, {5, 470, 1}, {5, 470, 1}, {5, 470, 1}};
        for (int i = 0; i < 200; ++i) {
            int sx = 0, sy = 0, key = 0;
            if (i < 4) {
                sx = steps[i][0];
                sy = steps[i][1];
                key = steps[i][2];
            } else {
                sx = static_cast<int>(next(640));
                sy = static_cast<int>(next(480));
                key = static_cast<int>(next(3));
            }
            chart_pointer_move_to_screen(sx, sy);
            poll_input(mode_picture);
            if (key == 1) press("Tab");
            if (key == 2) press("Shift+Tab");
            poll_input(mode_picture);
            SCOPED_TRACE(std::string(page) + " step " + std::to_string(i) + " zoom " +
                         std::to_string(zoom));
            int v = screen_width / zoom, u = screen_height / zoom;
            ASSERT_GE(view_x, 0);
            ASSERT_LE(view_x + v, picture_width);
            ASSERT_GE(view_y + screen_height - u, 0);
            ASSERT_LE(view_y + screen_height, picture_height);
        }
    }
}

TEST(Viewport, ZeroScrollStepStillEnds) {
    start({"--page=1280x960", "--scroll=1,1"});
    scroll_step_x = 0;
    scroll_step_y = 0;
    chart_pointer_move_to_screen(639, 0);
    poll_input(mode_picture);
    EXPECT_LE(view_x + 640, 1280);
}

TEST(WaitEvent, AKeyWinsOverAButtonInTheSamePoll) {
    start();
    chart_pointer_set_buttons(2);
    press("a");
    EXPECT_EQ(wait_event(mode_picture), event_key);
    EXPECT_EQ(event_button, 2);
    EXPECT_EQ(key_code, 'a');
    EXPECT_EQ(key_pending, 0);
}

TEST(WaitEvent, ExtendedKeysCarryTheirScanCode) {
    start();
    press("F1");
    EXPECT_EQ(wait_event(mode_picture), event_key);
    EXPECT_EQ(key_code, 0x13B);
}

// Thirty keys typed while the first is not handled: fifteen wait behind it,
// fourteen more in the BIOS buffer, and each comes out in its turn.
TEST(WaitEvent, KeysTypedBeforeTheLastIsHandledAllComeInOrder) {
    start();
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < 15; ++i)
            ASSERT_TRUE(bios_push_key(key_for_character(typed[half * 15 + i])));
        for (int i = 0; i < 20; ++i) poll_input(mode_menu);
    }
    EXPECT_EQ(held_key_count, held_key_capacity);
    EXPECT_FALSE(bios_buffer_empty());
    std::string read;
    for (size_t i = 0; i < typed.size(); ++i) {
        ASSERT_EQ(wait_event(mode_menu), event_key);
        read += static_cast<char>(key_code);
    }
    EXPECT_EQ(read, typed);
    EXPECT_EQ(key_pending, 0);
    EXPECT_EQ(held_key_count, 0);
    EXPECT_TRUE(bios_buffer_empty());
}

// Moves the pointer on some polls and types a key on a later one.
class scripted_polls : public presenter {
public:
    void keyboard_polled() override {
        ++polls;
        if (polls == 3) point_at(160, 150);
        if (polls == 5) point_at(170, 140);
        if (polls == 8) bios_push_key(key_for_character('x'));
    }
    int polls = 0;
};

TEST(WaitEvent, ShowsTheCursorWhileWaitingAndRemovesIt) {
    start();
    drv_set_mode(write_replace);
    drv_set_colour(5);
    drv_fill_rect(100, 100, 200, 200);
    indexed_image before = page_indexes();
    point_at(150, 150);
    scripted_polls polls;
    set_presenter(&polls);
    int16_t moves = move_count;
    EXPECT_EQ(wait_event(mode_picture), event_key);
    set_presenter(nullptr);
    EXPECT_EQ(key_code, 'x');
    EXPECT_EQ(move_count, moves + 3);  // drawn at three places
    EXPECT_EQ(cursor_shown, 0);
    EXPECT_EQ(page_indexes().pixels, before.pixels);
}

}  // namespace
