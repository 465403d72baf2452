// The main loop's key rules, on small hand-made tables: which item or menu a
// typed key reaches, and that a queued file command runs once.
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/main_loop.h"
#include "core/program_entry.h"
#include "menu/item_actions.h"
#include "menu/menu_tables.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

namespace {

menu_item tool_item(int16_t id, int16_t hot_key, int16_t tool, bool enabled = true) {
    menu_item item{};
    item.id = id;
    item.hot_key = hot_key;
    item.action = action_tool;
    item.param = tool;
    item.flags = enabled ? item_enabled : 0;
    return item;
}

// Counts the menu's pointer readings; gives up with a key if it never closes.
class menu_watch : public presenter {
public:
    void pointer_polled() override {
        if (++reads == 10000) bios_push_key(key_for_name("Esc", 0));
    }
    int reads = 0;
};

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_machine();
        ASSERT_TRUE(init_display());
        allocate_save_buffers();
        // Index 0 is the item no key may run.
        menu_items[0] = tool_item(100, 'Q', 2900);
        menu_items[1] = tool_item(101, 'A', 2901);
        menu_items[2] = tool_item(102, 'B', 2902);
        menu_items[3] = tool_item(103, 'B', 2903);  // the later of two wins
        menu_items[4] = tool_item(104, 'M', 2904);  // the menu's key comes first
        menu_items[5] = tool_item(105, 13, 2905);   // codes below 30 do nothing
        menu_items[6] = tool_item(106, 'D', 2906, false);
        menu_items[7] = tool_item(107, 0x13B, 2907);  // F1
        menu_item_count = 8;
        menu_defs[0] = menu_def{250, 'M', 0, 0};
        menu_def_count = 1;
    }
    void TearDown() override {
        set_presenter(nullptr);
        release_save_buffers();
    }
};

TEST_F(HotKeys, AKeyReachesTheRightItemOrMenu) {
    struct key_case {
        const char* what;
        int16_t key;
        int16_t tool;  // 0: no item ran
        bool menu_shown;
    };
    const key_case cases[] = {
        {"lower case finds upper case", 'a', 2901, false},
        {"upper case", 'A', 2901, false},
        {"the last item with the key wins", 'b', 2903, false},
        {"a menu's key beats an item's", 'm', 0, true},
        {"a code below 30", 13, 0, false},
        {"only item 0 has it", 'q', 0, false},
        {"a disabled item", 'D', 0, false},
        {"an extended key", 0x13B, 2907, false},
        {"no item has it", 'z', 0, false},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        current_tool = 0;
        bios_keyboard_reset();
        menu_watch watch;
        set_presenter(&watch);
        // An Esc waiting for the menu closes it at once.
        bios_push_key(key_for_name("Esc", 0));
        key_code = c.key;
        handle_hot_key();
        set_presenter(nullptr);
        EXPECT_EQ(current_tool, c.tool);
        EXPECT_EQ(watch.reads > 0, c.menu_shown);
        EXPECT_LT(watch.reads, 10000);
    }
}

// Item 1's key queues Clear. The question is answered yes; then the test
// marks the picture, types a key of no item and closes the window. A file
// command run again would ask again and clear the mark.
class scripted_session : public presenter {
public:
    void keyboard_polled() override {
        ++polls;
        if (polls == 10) bios_push_key(key_for_character('k'));
        if (polls == 30 || polls == 90 || polls == 140) bios_push_key(key_for_character('y'));
        if (polls == 60) chart_display_for_tests().page.set_pixel(5, 5, 9);
        if (polls == 70) bios_push_key(key_for_character('z'));
        if (polls == 120) closing = true;
        if (polls == 100000) std::abort();  // never hang the test
    }
    bool close_requested() override { return closing; }
    void clear_close_request() override { closing = false; }
    int polls = 0;
    bool closing = false;
};

TEST_F(HotKeys, AQueuedFileCommandRunsOnce) {
    menu_item clear{};
    clear.id = 110;
    clear.hot_key = 'K';
    clear.action = action_file_command;
    clear.param = 3015;
    clear.flags = item_enabled;
    menu_items[1] = clear;
    colour_2 = 4;
    scripted_session session;
    set_presenter(&session);
    main_loop();
    set_presenter(nullptr);
    EXPECT_EQ(chart_display().page.pixel(100, 100), 4);  // cleared once
    EXPECT_EQ(chart_display().page.pixel(5, 5), 9);      // and not again
    EXPECT_EQ(pending_file_command, 0);
}

}  // namespace
