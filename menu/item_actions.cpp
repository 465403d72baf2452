/*
 * Carries out a chosen menu item: run_item_action switches on the item's action and tells its
 * caller through `done` whether to leave the menu and through `next` which one follows. With Alt
 * or Ctrl held it prepares the help page instead. update_item_state keeps the items' item_on flags
 * in step with the option words, and value_command turns slider values into tool settings and
 * edits the palette. Palette edits change the table first, then mark the items that show colours,
 * then upload. Items are marked with item_redraw when their look changes.
 */
#include "menu/item_actions.h"

#include <cmath>
#include <functional>

#include "core/input.h"
#include "core/main_loop.h"
#include "core/palette.h"
#include "core/undo.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "files/picture_writer.h"
#include "menu/file_dialog.h"
#include "menu/help_viewer.h"
#include "menu/item_drawing.h"
#include "menu/item_tracking.h"
#include "menu/menu_runtime.h"
#include "menu/message_box.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/tool_state.h"

// 1 after command_decline. run_item_action clears it before each action, so an earlier answer does
// not linger; a help request leaves it alone.
int16_t dialog_answer = 0;

namespace {

constexpr int16_t quit_question = 352;            // changes not saved are lost
constexpr int16_t quit_question_unchanged = 354;  // nothing to lose
constexpr int16_t help_menu = 220;
constexpr int16_t colour_cycling_bit = 0x800;

void mark(menu_item& item) {
    item.flags = word(item.flags | item_redraw);
}

void mark_kind(int16_t kind) {
    for (int i = 0; i < menu_item_count; ++i)
        if (menu_items[i].kind == kind) mark(menu_items[i]);
}

// The option word an option action switches, or nullptr.
int16_t* option_word(int16_t action) {
    // Gives a pointer so that callers can set and clear bits in whichever word applies. Items of
    // other actions have their state in item_on alone.
    if (action == action_drawing_option) return &drawing_flags;
    if (action == action_stamp_option) return &stamp_orientation;
    return nullptr;
}

void colour_range() {
    range_first = colour_2;
    range_last = colour_1;
    order_pair(range_first, range_last);
    // Both ends count: 16 to 31 is a length of 16.
    range_length = word(range_last - range_first + 1);
    for (int i = 0; i < menu_item_count; ++i)
        if (menu_items[i].action == action_refresh) mark(menu_items[i]);
    // The palettes outline the new range.
    refresh_live_items();
    upload_palette();
}

// Worked out from the starting value each time, so the dropped fractions do not add up along the
// ramp.
int16_t ramp_component(float from, float step, int k) {
    return word(static_cast<int>(from + static_cast<float>(k) * step));
}

void colour_ramp() {
    auto d = static_cast<float>(range_last - range_first);
    // Equal ends have nothing between them and would make the steps divide by zero.
    if (d == 0.0f) return;
    const rgb_entry first = palette[range_first & 0xFF];
    const rgb_entry last = palette[range_last & 0xFF];
    auto step_of = [d](int16_t a, int16_t b) { return static_cast<float>(b - a) / d; };
    float red = step_of(first.red, last.red);
    float green = step_of(first.green, last.green);
    float blue = step_of(first.blue, last.blue);
    // Runs strictly between the ends, which keep their colours. With red 0 at entry 16 and 10 at
    // entry 20 the step is 2.5, and entries 17 to 19 get 2, 5 and 7.
    for (int k = 1; static_cast<float>(k) < d; ++k) {
        rgb_entry& e = palette[(range_first + k) & 0xFF];
        e.red = ramp_component(first.red, red, k);
        e.green = ramp_component(first.green, green, k);
        e.blue = ramp_component(first.blue, blue, k);
    }
    refresh_live_items();
    upload_palette();
}

// Swaps the two palette entries, not the numbers in colour_1 and colour_2, so pixels already drawn
// with either colour change their look.
void exchange_colours() {
    rgb_entry& a = palette[colour_1 & 0xFF];
    rgb_entry& b = palette[colour_2 & 0xFF];
    rgb_entry t = a;
    a = b;
    b = t;
    refresh_live_items();
    upload_palette();
}

void restore_palette() {
    // Entries from colour_count on keep their present colours.
    for (int i = 0; i < colour_count && i < 256; ++i) palette[i] = saved_palette[i];
    refresh_live_items();
    upload_palette();
}

void value_command(int16_t& done, menu_item& item) {
    double v = item.value;
    switch (item.param) {
        case command_brush_size:
            // The added 1 keeps the size at 1 or more from value 0 up; the fraction is dropped, so
            // value 40 gives 11. The spray radius works the same way with its own divisor.
            brush_size = word(static_cast<int>(v / 3.8 + 1.0));
            mark_kind(kind_brush_preview);
            break;
        case command_spray_radius:
            spray_radius = word(static_cast<int>(v / 1.5 + 1.0));
            mark_kind(kind_spray_preview);
            break;
        case command_spray_density:
            // Whole-number division: values 0 and 1 give 2, value 9 gives 6.
            spray_density = word(item.value / 2 + 2);
            break;
        case command_colour_range:
            colour_range();
            break;
        case command_colour_ramp:
            colour_ramp();
            break;
        case command_gradient_jitter:
            gradient_jitter = word(static_cast<int>(v * 1.75));
            break;
        case command_close_box:
            done = 1;
            break;
        case command_decline:
            dialog_answer = 1;
            done = 1;
            break;
        case command_exchange_colours:
            exchange_colours();
            break;
        case command_restore_palette:
            restore_palette();
            break;
        case command_colour_mode_0:
            drv_colour_mode(0, colour_2);
            break;
        case command_colour_mode_2:
            drv_colour_mode(2, colour_2);
            break;
        case command_colour_mode_1:
            drv_colour_mode(1, colour_2);
            break;
        case command_colour_mode_3:
            drv_colour_mode(3, colour_2);
            break;
        default:
            break;
    }
}

}  // namespace

int16_t ask_to_quit(int16_t style) {
    return message_box(picture_has_unsaved_changes() ? quit_question : quit_question_unchanged,
                       style, nullptr);
}

bool help_requested() {
    return (shift_state & (alt_bit | ctrl_bit)) != 0;
}

void run_item_action(int16_t& done, int16_t& next, menu_item& item) {
    // Tested before the switch, so asking for help on an item does not also run it.
    if (help_requested()) {
        show_help(item.id);
        next = help_menu;
        done = 1;
        return;
    }
    dialog_answer = 0;
    switch (item.action) {
        case action_quit:
            // Answer 0 confirms; any other answer leaves the menu open.
            if (ask_to_quit(box_question | box_close_answers) == 0) {
                quit_requested = 1;
                done = 1;
            }
            break;
        case action_switch_menu:
            done = 1;
            // Apart from a help request this is the one place that sets `next`; other actions
            // leave the caller's value.
            next = item.param;
            break;
        case action_nested_menu:
            show_menu(item.param);
            break;
        case action_refresh:
            refresh_live_items();
            break;
        case action_tool:
            // Saved before current_tool is overwritten. A sticky item then leaves the menu open
            // and shows its new state, others close it.
            previous_tool = current_tool;
            current_tool = item.param;
            if (item.flags & item_sticky)
                update_item_state(item);
            else
                done = 1;
            break;
        case action_brush:
            brush_shape = item.param;
            update_item_state(item);
            break;
        case action_drawing_option:
        case action_stamp_option:
            update_item_state(item);
            if (item.param == colour_cycling_bit) upload_palette();
            break;
        case action_file_command:
            // The command is just noted here, not run, and the menu is left.
            pending_file_command = item.param;
            update_item_state(item);
            done = 1;
            break;
        case action_value_command:
            if (item.flags & item_sticky) update_item_state(item);
            value_command(done, item);
            break;
        case action_page_back:
            // With active_text_field at 0, file_dialog resets the directories instead of paging.
            file_dialog(1, 0, active_text_field);
            break;
        case action_page_forward:
            file_dialog(2, 0, active_text_field);
            break;
        case action_pick_row:
            file_dialog(3, item.param, active_text_field);
            break;
        case action_close:
            done = 1;
            break;
        default:
            break;
    }
}

void update_item_state(menu_item& item) {
    if ((item.flags & item_enabled) == 0) return;
    if (item.flags & item_exclusive) {
        // Copied so that the item's own entry in the table may be switched too.
        const menu_item chosen = item;
        // Two passes, in this order: the first switches off what is on in the group and clears its
        // option bits, the second switches on the chosen item. From option bit 2 to bit 4 the word
        // goes 2, 0, 4. Choosing an item that is already on therefore leaves it on.
        for (int i = 0; i < menu_item_count; ++i) {
            menu_item& other = menu_items[i];
            if (other.group != chosen.group || (other.flags & item_on) == 0) continue;
            other.flags = word((other.flags & ~item_on) | item_redraw);
            if (int16_t* option = option_word(other.action)) *option = word(*option & ~other.param);
        }
        for (int i = 0; i < menu_item_count; ++i) {
            menu_item& other = menu_items[i];
            // Matching by group, parameter and action rather than by address also lights other
            // table entries that stand for the same choice.
            if (other.group != chosen.group || other.param != chosen.param ||
                other.action != chosen.action)
                continue;
            other.flags = word(other.flags | item_on | item_redraw);
            if (int16_t* option = option_word(chosen.action))
                *option = word(*option | chosen.param);
        }
        // A copy of an item outside the table is switched on by itself
        // (std::less orders any two pointers).
        std::less<const menu_item*> before;
        if (before(&item, menu_items) || !before(&item, menu_items + menu_item_capacity)) {
            item.flags = word(item.flags | item_on | item_redraw);
            if (int16_t* option = option_word(chosen.action))
                *option = word(*option | chosen.param);
        }
        return;
    }
    // Items that are not exclusive toggle: 5 ^ 4 gives 1, so bit 4 goes off and the item with it.
    // Other actions have no option word, so `on` stays false and item_on is cleared.
    bool on = false;
    if (item.action == action_drawing_option) {
        drawing_flags = word(drawing_flags ^ item.param);
        on = (drawing_flags & item.param) != 0;
    } else if (item.action == action_stamp_option) {
        stamp_orientation = word(stamp_orientation ^ item.param);
        on = on || (stamp_orientation & item.param) != 0;
    }
    item.flags = word(on ? (item.flags | item_on) : (item.flags & ~item_on));
    item.flags = word(item.flags | item_redraw);
}

void enable_item(menu_item& item) {
    item.flags = word(item.flags | item_enabled | item_redraw);
}

void disable_item(menu_item& item) {
    // Leaves item_on as it is, so the item still has its state when enabled again.
    item.flags = word((item.flags & ~item_enabled) | item_redraw);
}

void refresh_live_items() {
    bool large = screen_width >= 1024;
    const rgb_entry& c = palette[colour_1 & 0xFF];
    for (int i = 0; i < menu_item_count; ++i) {
        menu_item& item = menu_items[i];
        // -1 stands for an item that is no colour slider; 0 is a real component value.
        int16_t component = -1;
        if (item.param == command_red_slider) component = c.red;
        if (item.param == command_green_slider) component = c.green;
        if (item.param == command_blue_slider) component = c.blue;
        if (component >= 0) {
            // Scales the component of colour_1 to the slider's length for the screen: 63 becomes
            // 56 at a width of 1024 or more and 42 below. Multiplying before dividing keeps the
            // precision.
            item.value = word(large ? component * 8 / 9 : component * 2 / 3);
            mark(item);
        }
        // Swatches, and palettes with their colour markers and the range.
        if (item.kind == kind_colour_1_swatch || item.kind == kind_colour_2_swatch ||
            item.kind == kind_palette)
            mark(item);
    }
}
