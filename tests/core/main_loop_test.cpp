// The main loop with the installation's menu file: closing the window asks
// the quit question.
#include "core/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/input.h"
#include "core/program_entry.h"
#include "menu/menu_file.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_pointer.h"
#include "platform/dos/dos_drives.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "tests/support/test_machine.h"
#include "tools/tool_state.h"

namespace {

// The display started and the installation's menu file loaded, in `dir`.
void start_with_the_installation(const temporary_directory& dir) {
    install_data_files(dir);
    dos_reset(dir.path().c_str());
    install_test_machine();
    ASSERT_TRUE(init_display());
    ASSERT_TRUE(load_menu_file());
}

// A window closed twice: the first question is declined with "n", the
// second accepted with "y".
class closing_window : public presenter {
public:
    bool close_requested() override { return closing; }
    void clear_close_request() override {
        closing = false;
        ++cleared;
    }
    void keyboard_polled() override {
        ++polls;
        if (polls == 20) bios_push_key(key_for_character('n'));
        if (polls == 60) closing = true;
        if (polls == 80) bios_push_key(key_for_character('y'));
        if (polls > 10000) std::abort();  // never hang the test
    }
    bool closing = true;
    int cleared = 0;
    int polls = 0;
};

TEST(MainLoop, ClosingTheWindowAsksTheQuitQuestion) {
    temporary_directory dir;
    start_with_the_installation(dir);
    closing_window window;
    set_presenter(&window);
    main_loop();
    set_presenter(nullptr);
    EXPECT_EQ(window.cleared, 2);  // each close is taken as it is asked about
    EXPECT_EQ(quit_requested, 1);
    EXPECT_GE(window.polls, 80);  // ended by the answer to the second question
}

}  // namespace

// Presses button 2 at (100, 100), drags to (160, 140) and releases; then
// closes the window and answers the question.
class dragging_hand : public presenter {
public:
    bool close_requested() override { return polls >= 200; }
    void keyboard_polled() override {
        ++polls;
        if (polls == 5) {
            chart_pointer_move_to_screen(100, 479 - 100);
            chart_pointer_set_buttons(2);
        }
        if (polls > 5 && polls <= 65)
            chart_pointer_move_to_screen(100 + (polls - 5), 479 - 100 - (polls - 5) * 2 / 3);
        if (polls == 80) chart_pointer_set_buttons(0);
        if (polls == 220) bios_push_key(key_for_character('y'));
        if (polls > 10000) std::abort();
    }
    int polls = 0;
};

TEST(MainLoop, AnEscThatClosedAMenuDoesNotEndTheNextTool) {
    temporary_directory dir;
    start_with_the_installation(dir);
    key_code = 27;        // as left by the Esc that closed the last menu
    current_tool = 2041;  // copy a region: a rubber band from the press
    dragging_hand hand;
    set_presenter(&hand);
    main_loop();
    set_presenter(nullptr);
    EXPECT_EQ(clip_rect.x0, 100);
    EXPECT_EQ(clip_rect.y0, 100);
    EXPECT_EQ(clip_rect.x1, 160);
    EXPECT_EQ(clip_rect.y1, 140);
}
