// Item actions and option groups: tools, toggles, exclusive groups across
// menus, the palette commands and the sliders that follow colour_1.
#include "menu/item_actions.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/input.h"
#include "core/main_loop.h"
#include "core/palette.h"
#include "menu/menu_tables.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

namespace {

// Fields not set here are zero, and an item without a group argument gets group 0. Tests that need
// another kind or a slider value change the item after adding it.
menu_item make_item(int16_t id, int16_t action, int16_t param, int16_t flags, int16_t group = 0) {
    menu_item item{};
    item.id = id;
    item.kind = 603;
    item.track = 701;
    item.action = action;
    item.param = param;
    item.flags = flags;
    item.group = group;
    item.fg_colour = 4;
    return item;
}

class ItemActions : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_machine();
        // The item table is global and outlives a test. Setting the count to 0 drops the items of
        // an earlier test, and add then writes over them from the first slot.
        menu_item_count = 0;
    }
    // Returns the entry in the table, not the argument. Actions change flags in the table, so only
    // through this reference does a test see what happened to its items.
    menu_item& add(const menu_item& item) {
        menu_items[menu_item_count] = item;
        return menu_items[menu_item_count++];
    }
    // Runs the action as a click would; returns done, next goes to `next`.
    int16_t run(menu_item& item) {
        // Both results start at values that mean nothing was set: an action that leaves them alone
        // gives 0 and -1, and a menu named by an earlier run cannot be taken for this one's.
        int16_t done = 0;
        next = -1;
        run_item_action(done, next, item);
        return done;
    }
    int16_t next = -1;
};

bool is_on(const menu_item& item) {
    return (item.flags & item_on) != 0;
}

TEST_F(ItemActions, StickyToolButtonLightsItsCopiesAndSwitchesOffTheGroup) {
    // Copies of the line button in two menus, and the box button, in group 3.
    menu_item& line = add(make_item(10, action_tool, 2012, 0x0E, 3));
    // Another id but the same parameter, 2012: the copy has to light up along with the button that
    // was clicked.
    menu_item& line_copy = add(make_item(11, action_tool, 2012, 0x0E, 3));
    menu_item& box = add(make_item(12, action_tool, 2013, 0x0F, 3));
    // Starts on, like the box, but in group 4. It must stay on, which shows that the switching off
    // is limited to the clicked item's group.
    menu_item& other_group = add(make_item(13, action_tool, 2014, 0x0F, 4));
    // Agrees with the box being lit, and gives previous_tool a known value to take over when the
    // line tool replaces it.
    current_tool = 2013;
    EXPECT_EQ(run(line), 0);  // the menu stays open
    EXPECT_EQ(current_tool, 2012);
    EXPECT_EQ(previous_tool, 2013);
    EXPECT_TRUE(is_on(line));
    EXPECT_TRUE(is_on(line_copy));
    EXPECT_FALSE(is_on(box));
    EXPECT_TRUE(is_on(other_group));
    EXPECT_TRUE(line_copy.flags & item_redraw);
    EXPECT_TRUE(box.flags & item_redraw);
}

TEST_F(ItemActions, ToolButtonThatIsNotStickyClosesTheMenuAndKeepsTheHighlights) {
    // 0x0A is the 0x0E of the sticky button without bit 0x04. That bit decides whether the menu
    // stays open and the group's highlights follow the tool.
    menu_item& line = add(make_item(10, action_tool, 2012, 0x0A, 3));
    menu_item& box = add(make_item(12, action_tool, 2013, 0x0F, 3));
    EXPECT_EQ(run(line), 1);
    EXPECT_EQ(current_tool, 2012);
    EXPECT_FALSE(is_on(line));
    EXPECT_TRUE(is_on(box));
}

TEST_F(ItemActions, ExclusiveOptionsOfOneGroupExcludeEachOthersBits) {
    menu_item& first = add(make_item(20, action_drawing_option, 0x1000, 0x0B, 7));
    menu_item& second = add(make_item(21, action_drawing_option, 0x2000, 0x0A, 7));
    // Bit 0x0004 belongs to neither option and must survive: 0x1004 becomes 0x2004, with the first
    // option's bit cleared and the second's set.
    drawing_flags = 0x1000 | 0x0004;
    run(second);
    EXPECT_EQ(drawing_flags, 0x2000 | 0x0004);
    EXPECT_FALSE(is_on(first));
    EXPECT_TRUE(is_on(second));
}

TEST_F(ItemActions, PlainToggleFlipsEveryBitOfItsParameter) {
    // One item with two bits and no group. Each run is an exclusive or with 3: 1 becomes 2, 2
    // becomes 1, and 3 becomes 0. The item counts as on while at least one of its bits is set.
    menu_item& both = add(make_item(30, action_drawing_option, 0x0003, item_enabled));
    drawing_flags = 0x0001;
    run(both);
    EXPECT_EQ(drawing_flags, 0x0002);
    EXPECT_TRUE(is_on(both));
    run(both);
    EXPECT_EQ(drawing_flags, 0x0001);
    EXPECT_TRUE(is_on(both));  // bit 0x0001 is in the parameter too
    drawing_flags = 0x0003;
    run(both);
    EXPECT_EQ(drawing_flags, 0);
    EXPECT_FALSE(is_on(both));
}

TEST_F(ItemActions, DisabledItemsKeepTheirState) {
    // Flags of 0 leave out item_enabled. Comparing all the flags with 0 afterwards also rules out
    // a redraw mark.
    menu_item& toggle = add(make_item(31, action_drawing_option, 0x0004, 0));
    update_item_state(toggle);
    EXPECT_EQ(drawing_flags, 0);
    EXPECT_EQ(toggle.flags, 0);
}

TEST_F(ItemActions, RampFillsTheEntriesBetweenTheEndsOfTheRange) {
    menu_item& ramp = add(make_item(40, action_value_command, command_colour_ramp, item_enabled));
    range_first = 10;
    range_last = 14;
    // Only the two ends are given; entries 11 to 13 are for the ramp to fill.
    palette[10] = rgb_entry{0, 0, 0};
    palette[14] = rgb_entry{255, 0, 0};
    run(ramp);
    // 255 / 4 = 63.75 a step, truncated.
    const int16_t expected[] = {0, 63, 127, 191, 255};
    // Five entries are four steps apart. Entry 12 is two steps up, 127.5 cut to 127, and entry 13
    // is 191.25 cut to 191; the ends keep their own values.
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(palette[10 + k].red, expected[k]) << k;
        EXPECT_EQ(palette[10 + k].green, 0) << k;
    }
}

TEST_F(ItemActions, RangeRunsFromTheLowerToTheHigherColour) {
    menu_item& range = add(make_item(41, action_value_command, command_colour_range, item_enabled));
    menu_item& live = add(make_item(42, action_refresh, 0, item_enabled));
    // The same two colours in both orders must give the same range. Its length counts both ends: 9
    // - 3 + 1 = 7.
    for (auto [first, second] : {std::pair<int16_t, int16_t>{3, 9}, {9, 3}}) {
        colour_1 = first;
        colour_2 = second;
        run(range);
        EXPECT_EQ(range_first, 3);
        EXPECT_EQ(range_last, 9);
        EXPECT_EQ(range_length, 7);
        EXPECT_TRUE(live.flags & item_redraw);
    }
}

TEST_F(ItemActions, ExchangeSwapsTheTwoColoursEntries) {
    menu_item& swap = add(make_item(43, action_value_command, command_exchange_colours, 2));
    colour_1 = 5;
    colour_2 = 6;
    palette[5] = rgb_entry{1, 2, 3};
    palette[6] = rgb_entry{4, 5, 6};
    run(swap);
    // One component of each entry is enough, since all six numbers differ: without the exchange
    // these two would read 3 and 4.
    EXPECT_EQ(palette[5].blue, 6);
    EXPECT_EQ(palette[6].red, 1);
}

struct slider_case {
    const char* name;
    const char* screen;
    int16_t value;
};

// Does not use the ItemActions fixture, because the machine has to be installed with the screen of
// the case. The body therefore sets up the item table itself.
class LiveSliders : public ::testing::TestWithParam<slider_case> {};

TEST_P(LiveSliders, OpenAtTheGreenOfColour1) {
    install_test_machine({GetParam().screen});
    menu_item_count = 1;
    menu_items[0] = make_item(50, action_value_command, 3011, item_enabled);
    menu_items[0].kind = 610;
    colour_1 = 20;
    // Only green is above 0, so a slider that followed red or blue would open at 0.
    palette[20] = rgb_entry{0, 200, 0};
    refresh_live_items();
    // The scale depends on the screen: 133.3 on the narrow one and 177.8 on the wide one, both cut
    // to whole numbers.
    EXPECT_EQ(menu_items[0].value, GetParam().value);  // 200 * 2 / 3, 200 * 8 / 9
    EXPECT_TRUE(menu_items[0].flags & item_redraw);
}

INSTANTIATE_TEST_SUITE_P(Screens, LiveSliders,
                         ::testing::Values(slider_case{"Narrow", "--screen=640x480", 133},
                                           slider_case{"Wide", "--screen=1024x768", 177}),
                         [](const ::testing::TestParamInfo<slider_case>& param_info) {
                             return param_info.param.name;
                         });

TEST_F(ItemActions, SlidersSetBrushSizeSprayAndDensity) {
    menu_item& size = add(make_item(60, action_value_command, command_brush_size, 2));
    menu_item& radius = add(make_item(61, action_value_command, command_spray_radius, 2));
    menu_item& density = add(make_item(62, action_value_command, command_spray_density, 2));
    menu_item& preview = add(make_item(63, action_none, 0, 2));
    // The preview has no action and is never run itself, yet moving the sliders must mark it for
    // redraw.
    preview.kind = 614;
    size.value = 35;    // 35 / 3.8 + 1 = 10.2
    radius.value = 29;  // 29 / 1.5 + 1 = 20.3
    density.value = 9;  // 9 / 2 + 2
    run(size);
    run(radius);
    run(density);
    EXPECT_EQ(brush_size, 10);
    EXPECT_EQ(spray_radius, 20);
    EXPECT_EQ(spray_density, 6);
    EXPECT_TRUE(preview.flags & item_redraw);
}

TEST_F(ItemActions, AltShowsHelpInsteadOfActing) {
    menu_item& quit = add(make_item(70, action_quit, 0, item_enabled));
    // Has to be set before the run, which looks at it to choose between help and the action.
    shift_state = 0x04;
    EXPECT_EQ(run(quit), 1);
    EXPECT_EQ(next, 220);
    // The run still reports 1 and names menu 220, so this is the check that the quit itself did
    // not happen.
    EXPECT_EQ(quit_requested, 0);
    shift_state = 0;  // for the cases that follow when the binary runs them all
}

TEST_F(ItemActions, FileCommandIsQueuedAndClosesTheMenu) {
    menu_item& save = add(make_item(80, action_file_command, 3001, item_enabled));
    EXPECT_EQ(run(save), 1);
    // The action only leaves its parameter here for later; no file is touched by the click.
    EXPECT_EQ(pending_file_command, 3001);
}

TEST_F(ItemActions, DecliningButtonAnswersAndCloses) {
    menu_item& no = add(make_item(90, action_value_command, command_decline, item_enabled));
    menu_item& yes = add(make_item(91, action_value_command, command_close_box, item_enabled));
    EXPECT_EQ(run(no), 1);
    EXPECT_EQ(dialog_answer, 1);
    // Runs while the answer is still 1 from the first button; in the other order the last check
    // would prove nothing.
    EXPECT_EQ(run(yes), 1);
    EXPECT_EQ(dialog_answer, 0);  // every action starts by forgetting the answer
}

TEST_F(ItemActions, SwitchMenuNamesTheNextMenu) {
    menu_item& to_file = add(make_item(95, action_switch_menu, 205, item_enabled));
    EXPECT_EQ(run(to_file), 1);
    // The item's parameter is handed on as the next menu; run had set it to -1 before.
    EXPECT_EQ(next, 205);
}

}  // namespace
