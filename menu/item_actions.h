// What a menu item does when it is activated, the on/off state of option
// items alone and in exclusive groups, and the answer of the last question
// box.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"

// 1 when the last question box was closed with its declining button.
extern int16_t dialog_answer;

// Item actions.
enum : int16_t {
    action_none = 800,
    action_quit = 801,
    action_switch_menu = 802,
    action_nested_menu = 803,
    action_refresh = 804,
    action_tool = 805,
    action_brush = 806,
    action_drawing_option = 807,
    action_stamp_option = 808,
    action_file_command = 810,
    action_value_command = 812,
    action_page_back = 814,
    action_page_forward = 815,
    action_pick_row = 816,
    action_close = 817,
};

// Value commands of action 812.
enum : int16_t {
    command_brush_size = 3007,
    command_spray_radius = 3008,
    command_spray_density = 3009,
    command_colour_range = 3013,
    command_colour_ramp = 3014,
    command_gradient_jitter = 3016,
    command_close_box = 3017,
    command_decline = 3018,
    command_exchange_colours = 3020,
    command_restore_palette = 3021,
    command_colour_mode_0 = 3030,
    command_colour_mode_2 = 3031,
    command_colour_mode_1 = 3032,
    command_colour_mode_3 = 3033,
};

// Whether a click asks for the item's help rather than its work: Alt held,
// or Ctrl, which desktops leave alone where they take Alt with a click.
bool help_requested();

// Runs the item's action. done != 0 asks the menu to close; next >= 0 names
// the menu to show next (callers preset it to -1).
void run_item_action(int16_t& done, int16_t& next, menu_item& item);
// The quit question in a box of `style` (message_box), worded by whether the
// picture has changes not saved: 0 when the user did not decline it.
int16_t ask_to_quit(int16_t style);

// Switches an option item, alone or with its exclusive group, and the
// option bits it stands for.
void update_item_state(menu_item& item);
void enable_item(menu_item& item);
void disable_item(menu_item& item);
// Sliders of the current colour and the colour swatches follow colour_1.
void refresh_live_items();
