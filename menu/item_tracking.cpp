/*
 * Makes a pressed item respond to the pointer, and colour sliders to keys. track_item performs one
 * step and chooses the behaviour by the item's track code; only text selection runs its own loop
 * until the buttons are released. Picks and drags write straight to shared state (colour_1,
 * colour_2, the palette and the text selection) and then redraw what shows it. Pointer positions
 * passed in are relative to the menu, and dx and dy are added only for drawing.
 */
#include "menu/item_tracking.h"

#include <algorithm>
#include <cstring>

#include "core/input.h"
#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "menu/item_actions.h"
#include "menu/item_drawing.h"
#include "menu/menu_runtime.h"
#include "menu/shown_colours.h"
#include "menu/string_table.h"
#include "tools/brush_state.h"

namespace {

// Moves a colour marker without repainting the grid: under XOR the old marker is drawn again to
// erase it, the colour changes, and the new one is drawn. This works only while the markers are on
// the display.
int16_t pick_palette(int16_t dx, int16_t dy, int16_t px, int16_t py, const menu_item& item,
                     bool inside) {
    palette_grid g = palette_grid_of(item);
    if (g.cw <= 0 || g.ch <= 0) return 0;
    int c = (px - item.x0) / g.cw;
    int r = (py - item.y0) / g.ch;
    bool in_cell = c >= 0 && c < g.n && r >= 0 && r < g.n;
    if (!in_cell) return 0;
    // The inverse of cell_corner: with n = 4, column 1 and row 2 give ((4 - 2 - 1) << 2) + 1 = 5.
    int picked = ((g.n - r - 1) << g.s) + c;
    // The grid can have more cells than there are colours; the extra ones repeat the colours from
    // 0. With 2 colours, cell 5 picks 1.
    if (picked >= colour_count && colour_count > 0) picked %= colour_count;
    auto x0 = word(item.x0 + dx), y0 = word(item.y0 + dy);
    const int16_t was_1 = colour_1, was_2 = colour_2;
    // Button value 2 sets colour_1 and 4 sets colour_2; any other value changes neither.
    if (pointer_buttons == 2) {
        drv_set_mode(write_xor);
        draw_colour_1_marker(x0, y0, g, item);
        colour_1 = word(picked);
        draw_colour_1_marker(x0, y0, g, item);
    } else if (pointer_buttons == 4) {
        drv_set_mode(write_xor);
        draw_colour_2_marker(x0, y0, g, item);
        colour_2 = word(picked);
        draw_colour_2_marker(x0, y0, g, item);
    }
    drv_set_mode(write_replace);
    // The sliders and swatches of the open menus show the new colours.
    if (colour_1 != was_1 || colour_2 != was_2) refresh_live_items();
    return inside ? 1 : 0;
}

void drag_slider(int16_t dx, int16_t dy, int16_t px, int16_t py, menu_item& item) {
    int w = item.x1 - item.x0, h = item.y1 - item.y0;
    int16_t value;
    if (w < h) {
        // Subtracting half the knob's side centres it on the pointer. The range ends at h - w,
        // where the knob touches the far end.
        value = word((py - item.y0) - w / 2);
        clamp_value(0, value, word(h - w));
    } else {
        value = word((px - item.x0) - h / 2);
        clamp_value(0, value, word(w - h));
    }
    // No redraw while the pointer rests or pushes on past an end of the track.
    if (value == item.value) return;
    item.value = value;
    if (item.param < command_red_slider || item.param > command_blue_slider) {
        draw_item(dx, dy, item);
        return;
    }
    // Scales knob pixels to a colour level. Below a width of 1024, 90 gives 135 and 170 gives 255;
    // longer tracks are capped.
    int level = screen_width >= 1024 ? value * 9 / 8 : value * 3 / 2;
    if (level > 255) level = 255;
    rgb_entry& entry = palette[colour_1 & 0xFF];
    if (item.param == command_red_slider) entry.red = word(level);
    if (item.param == command_green_slider) entry.green = word(level);
    if (item.param == command_blue_slider) entry.blue = word(level);
    drv_set_palette(colour_1, colour_1, palette);
    // Drawn after the colour changed, so that its number is the new one.
    draw_item(dx, dy, item);
}

// Turns a display x into a position between characters, kept within 0 to length. With characters 8
// wide, 20 pixels from the item's edge give (20 - 4 + 7) / 8 = 2.
int16_t text_position(int x, int16_t dx, const menu_item& item, int16_t length) {
    int16_t p = word((x - item.x0 - dx - menu_char_width / 2 + 7) / menu_char_width);
    clamp_value(0, p, length);
    return p;
}

constexpr int16_t key_up = 0x148, key_down = 0x150, key_left = 0x14B, key_right = 0x14D;

// Points into the live palette, so a write changes colour_1's entry at once, but drv_set_palette
// must follow to pass it to the driver. Null for an item that is not a colour slider.
int16_t* component_of(const menu_item& item) {
    rgb_entry& entry = palette[colour_1 & 0xFF];
    if (item.param == command_red_slider) return &entry.red;
    if (item.param == command_green_slider) return &entry.green;
    if (item.param == command_blue_slider) return &entry.blue;
    return nullptr;
}

}  // namespace

int slider_component(const menu_item& item) {
    const int16_t* c = component_of(item);
    return c != nullptr ? *c : -1;
}

// Steps the colour rather than the knob, because one knob pixel spans more than one level. At a
// limit the key still counts as handled and returns true.
bool step_slider(int16_t dx, int16_t dy, menu_item& item, int16_t key) {
    int16_t* c = component_of(item);
    if (item.kind != kind_slider || c == nullptr) return false;
    int step = 0;
    if (key == key_right || key == key_up || key == '+') step = 1;
    if (key == key_left || key == key_down || key == '-') step = -1;
    if (step == 0) return false;
    *c = word(std::clamp(*c + step, 0, 255));
    drv_set_palette(colour_1, colour_1, palette);
    // The knob where the colour puts it, as the menu opens with it.
    item.value = word(screen_width >= 1024 ? *c * 8 / 9 : *c * 2 / 3);
    draw_item(dx, dy, item);
    return true;
}

// If high is below low, the result is high.
void clamp_value(int16_t low, int16_t& value, int16_t high) {
    if (value < low) value = low;
    if (value > high) value = high;
}

void order_pair(int16_t& a, int16_t& b) {
    if (b < a) {
        int16_t t = a;
        a = b;
        b = t;
    }
}

int16_t track_item(int16_t dx, int16_t dy, int16_t px, int16_t py, menu_item& item) {
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    bool inside = point_in_item(px, py, item) != 0;
    // A click that asks for the item's help: nothing it does while pressed
    // happens, and any item that acts counts as hit.
    if (help_requested() && item.track != track_push) {
        const bool acts =
            item.track == track_text || item.track == track_palette || item.track == track_slider;
        return acts && inside ? 1 : 0;
    }
    switch (item.track) {
        case track_push:
            // Drawn without draw_item, so the colours have to be mapped here. The bevel rises
            // again when the pointer leaves the item or the buttons are released.
            draw_bevel(pointer_buttons != 0 && inside, word(item.x0 + dx), word(item.y0 + dy),
                       word(item.x1 + dx), word(item.y1 + dy), shown_colour(item.light_colour),
                       shown_colour(item.shade_colour));
            return inside ? 1 : 0;
        case track_text:
            drag_select_text(dx, dy, item);
            return 0;
        case track_palette:
            return pick_palette(dx, dy, px, py, item, inside);
        case track_slider:
            drag_slider(dx, dy, px, py, item);
            // Counts as hit even when the drag has left the item.
            return 1;
        default:
            return 0;
    }
}

void drag_select_text(int16_t dx, int16_t dy, const menu_item& item) {
    auto length = word(static_cast<int>(std::strlen(lookup_string(item.id))));
    int16_t anchor = text_position(pointer_x, dx, item, length);
    // No position is negative, so the first pass always draws.
    int16_t last = -1;
    while (pointer_buttons != 0) {
        int16_t p = text_position(pointer_x, dx, item, length);
        if (p != last) {
            text_sel_start = anchor;
            text_sel_end = p;
            // Dragging left of the anchor puts the moving end first: anchor 5 and position 2
            // select 2 to 5.
            order_pair(text_sel_start, text_sel_end);
            draw_item(dx, dy, item);
            last = p;
        }
        // Brings in new pointer and button state; without it the loop would never end.
        poll_input(mode_menu);
    }
}
