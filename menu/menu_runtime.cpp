#include "menu/menu_runtime.h"

#include <algorithm>
#include <cstdio>

#include "core/colour_cycling.h"
#include "core/input.h"
#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "menu/file_dialog.h"
#include "menu/item_actions.h"
#include "menu/item_drawing.h"
#include "menu/item_tracking.h"
#include "menu/screen_save.h"
#include "menu/shown_colours.h"
#include "menu/text_field.h"
#include "tools/region_select.h"
#include "tools/tool_state.h"

int16_t active_text_field = 0;
int16_t text_sel_start = 0;
int16_t text_sel_end = 0;
int16_t keep_menu_image = 0;

namespace {

constexpr int16_t key_enter = 13;
constexpr int16_t key_esc = 27;
constexpr int16_t key_end = 335;
constexpr int16_t no_menu = -1;
constexpr int16_t no_previous = -2;
constexpr int16_t region_whole_view_switch = 861;
constexpr int16_t region_drag_switch = 862;

bool item_is_on(int16_t id) {
    return (menu_items[find_item(id)].flags & item_on) != 0;
}

// Menus before which the part of the picture that an export works on is chosen.
bool chooses_file_region(int16_t id) {
    return id == 230 || id == 232 || id == 236 || id == 240 || id == 247;
}

const menu_def* find_menu(int16_t id) {
    for (int i = 0; i < menu_def_count; ++i)
        if (menu_defs[i].id == id) return &menu_defs[i];
    return nullptr;
}

// The item index behind the menu's k-th reference.
menu_item& item_of(const menu_def& menu, int k) {
    return menu_items[find_item(menu_refs[(menu.first_ref + k) % menu_ref_capacity])];
}

void upload_colours(const rgb_entry* colours) {
    drv_set_palette(0, interface_top, colours);
    note_shown_colours(colours);
}

void zoom_to_one() {
    zoom = 1;
    view_x = word(pointer_x - screen_width / 2);
    view_y = word(screen_height / 2 + pointer_y - screen_height);
    follow_pointer(true);
}

void zoom_back(int16_t factor) {
    zoom = factor;
    view_x = word(pointer_x - (screen_width / zoom) / 2);
    view_y = word((screen_height / zoom) / 2 + pointer_y - screen_height);
    follow_pointer(true);
}

// Colour cycling leaves entries 0..top as the display shows them while the
// hold lives, then the hold before it is put back.
struct cycle_hold {
    int16_t before;
    explicit cycle_hold(int16_t top) : before(hold_cycled_colours(top)) {}
    ~cycle_hold() { hold_cycled_colours(before); }
};

void choose_file_region(const rgb_entry* menu_colours) {
    if (item_is_on(region_drag_switch)) {
        // The user drags the box over the picture in its own colours, which
        // cycle there as they do on the picture.
        upload_colours(palette);
        {
            const cycle_hold none(-1);
            select_region(file_region, 2);
        }
        upload_colours(menu_colours);
    } else {
        select_region(file_region, item_is_on(region_whole_view_switch) ? 1 : 0);
    }
}

// A menu's layout pass: its text field, its colours and where it goes.
struct menu_layout {
    int16_t dx = 0, dy = 0, h = 0;
    rect save{};
    int16_t save_mask = 0;
    bool unsaved() const { return save_mask == 0 && save.x0 <= save.x1 && save.y0 <= save.y1; }
};

menu_layout lay_out(const menu_def& menu, int16_t anchor_x, int16_t anchor_y,
                    rgb_entry* menu_colours) {
    active_text_field = 0;
    int16_t x0 = word(picture_width - 1), y0 = word(picture_height - 1), x1 = 0, y1 = 0;
    for (int k = 0; k < menu.item_count; ++k) {
        const menu_item& item = item_of(menu, k);
        if (item.x0 < x0) x0 = item.x0;
        if (item.y0 < y0) y0 = item.y0;
        if (item.x1 > x1) x1 = item.x1;
        if (item.y1 > y1) y1 = item.y1;
        if (item.kind == kind_text_field) {
            active_text_field = item.id;
            text_sel_start = 0;
            text_sel_end = item.value;
            file_dialog(5, 0, item.id);
        }
        if (item.kind == kind_palette)
            for (int i = 0; i <= interface_top; ++i) menu_colours[i] = palette[i];
    }
    menu_layout l;
    auto w = word(x1 - x0 + 1);
    l.h = word(y1 - y0 + 1);
    int16_t left = 0, bottom = 0;
    place_menu(anchor_x, anchor_y, w, l.h, left, bottom);
    l.dx = word(left - x0);
    l.dy = word(bottom - y0);
    // Bevels lie outside the items' box: what is saved is what is drawn, as
    // far as the page reaches.
    rect drawn = menu_drawn_box(menu);
    l.save = rect{word(std::max(drawn.x0 + l.dx, 0)), word(std::max(drawn.y0 + l.dy, 0)),
                  word(std::min(drawn.x1 + l.dx, picture_width - 1)),
                  word(std::min(drawn.y1 + l.dy, picture_height - 1))};
    l.save_mask = save_screen(l.save.x0, l.save.y0, l.save.x1, l.save.y1);
    return l;
}

void draw_menu(const menu_def& menu, const menu_layout& l) {
    for (int k = 0; k < menu.item_count; ++k) draw_item(l.dx, l.dy, item_of(menu, k));
}

void redraw_marked(const menu_def& menu, const menu_layout& l) {
    for (int k = 0; k < menu.item_count; ++k) {
        menu_item& item = item_of(menu, k);
        if ((item.flags & item_redraw) == 0) continue;
        draw_item(l.dx, l.dy, item);
        item.flags = word(item.flags & ~item_redraw);
    }
}

// The item under the pointer, the last of the list winning; -1 for none.
int hit_by_pointer(const menu_def& menu, int16_t px, int16_t py) {
    for (int k = menu.item_count - 1; k >= 0; --k)
        if (point_in_item(px, py, item_of(menu, k))) return k;
    return -1;
}

// The enabled item a key answers, the last of the list winning; -1 for none.
int hit_by_hot_key(const menu_def& menu, int16_t key) {
    for (int k = menu.item_count - 1; k >= 0; --k) {
        const menu_item& item = item_of(menu, k);
        if (item.hot_key == key && (item.flags & item_enabled)) return k;
    }
    return -1;
}

// A button that leaves a box without declining: OK, or Yes to a question.
bool accepts(const menu_item& item) {
    return item.action == action_close ||
           (item.action == action_value_command && item.param == command_close_box);
}

// For a key that is no hot key as written: a letter of the other case, so
// that Y and y answer alike; Enter presses the accepting button.
int hit_by_other_key(const menu_def& menu, int16_t key) {
    int hit = -1;
    if (key >= 'a' && key <= 'z') hit = hit_by_hot_key(menu, word(key - 32));
    if (hit < 0 && key >= 'A' && key <= 'Z') hit = hit_by_hot_key(menu, word(key + 32));
    if (hit >= 0 || key != key_enter) return hit;
    for (int k = menu.item_count - 1; k >= 0; --k) {
        const menu_item& item = item_of(menu, k);
        if (accepts(item) && (item.flags & item_enabled)) return k;
    }
    return -1;
}

// A box or menu opened from a menu takes the text field over; the menu under
// it gets its field and selection back when it closes.
struct text_field_keeper {
    int16_t field = active_text_field, start = text_sel_start, end = text_sel_end;
    ~text_field_keeper() {
        active_text_field = field;
        text_sel_start = start;
        text_sel_end = end;
    }
};

int16_t follow_press(const menu_layout& l, menu_item& item) {
    int16_t result = 0;
    do {
        result = track_item(l.dx, l.dy, word(pointer_x - l.dx), word(pointer_y - l.dy), item);
        poll_input(mode_menu);
    } while (pointer_buttons != 0);
    if (item.track == track_push) draw_item(l.dx, l.dy, item);
    return result;
}

}  // namespace

rect menu_drawn_box(const menu_def& menu) {
    int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    for (int k = 0; k < menu.item_count; ++k) {
        const menu_item& item = item_of(menu, k);
        const int reach = item_reach(item);
        x0 = std::min(x0, item.x0 - reach);
        y0 = std::min(y0, item.y0 - reach);
        x1 = std::max(x1, item.x1 + reach);
        y1 = std::max(y1, item.y1 + reach);
    }
    return rect{word(x0), word(y0), word(x1), word(y1)};
}

void menus_need(int16_t& width, int16_t& height) {
    width = 0;
    height = 0;
    for (int i = 0; i < menu_def_count; ++i) {
        const menu_def& menu = menu_defs[i];
        if (menu.item_count <= 0) continue;
        int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
        for (int k = 0; k < menu.item_count; ++k) {
            const menu_item& item = item_of(menu, k);
            x0 = std::min<int>(x0, item.x0);
            y0 = std::min<int>(y0, item.y0);
            x1 = std::max<int>(x1, item.x1);
            y1 = std::max<int>(y1, item.y1);
        }
        width = word(std::max(int{width}, x1 - x0 + 1));
        height = word(std::max(int{height}, y1 - y0 + 1));
    }
}

int16_t point_in_item(int16_t x, int16_t y, const menu_item& item) {
    return item.x0 <= x && x <= item.x1 && item.y0 <= y && y <= item.y1 ? 1 : 0;
}

void place_menu(int16_t anchor_x, int16_t anchor_y, int16_t w, int16_t h, int16_t& left,
                int16_t& bottom) {
    left = word(anchor_x - w / 2);
    if (left > view_x + screen_width - w) left = word(view_x + screen_width - w);
    if (left < view_x) left = view_x;
    bottom = word(anchor_y - h / 2);
    if (bottom > view_y + screen_height - h) bottom = word(view_y + screen_height - h);
    if (bottom < view_y) bottom = view_y;
}

int16_t show_menu(int16_t menu_id, bool box, bool close_answers) {
    // Colour cycling leaves the menu's colours alone while it is up.
    const cycle_hold menu_colours_held(interface_top);
    const bool over_menus = save_slots_busy != 0;
    const text_field_keeper field_under;
    int16_t zoom_before = zoom;
    if (zoom > 1) zoom_to_one();
    int16_t anchor_x = pointer_x, anchor_y = pointer_y;
    int16_t next = menu_id;
    int16_t previous = no_previous;
    int16_t current = no_menu;
    rgb_entry menu_colours[16];
    menu_layout l;
    const menu_def* menu = nullptr;
    int16_t ending = menu_left;
    do {
        current = next;
        next = no_menu;
        if (current != previous) {
            for (int i = 0; i <= interface_top; ++i) menu_colours[i] = interface_colours[i];
            choose_shown_colours(menu_colours);
            menu = find_menu(current);
            if (menu == nullptr) {
                std::printf("Menu %d not found!\n", current);
                std::fflush(stdout);
                // A box whose help page is missing is still to be answered.
                if (box && current != menu_id) {
                    next = menu_id;
                    previous = no_previous;
                    continue;
                }
                return menu_left;
            }
            if (chooses_file_region(current)) choose_file_region(menu_colours);
            l = lay_out(*menu, anchor_x, anchor_y, menu_colours);
            // Drawn over an unsaved screen, the menu would stay on the picture.
            if (l.unsaved()) {
                std::printf("-- menu %d not shown: no room to save the screen under it --\a\n",
                            current);
                std::fflush(stdout);
                ending = menu_not_shown;
                break;
            }
        }
        upload_colours(menu_colours);
        refresh_live_items();
        draw_menu(*menu, l);

        int16_t done = 0;
        while (done == 0 && next == no_menu) {
            wait_release();
            int16_t event = wait_event(mode_menu, !box || close_answers);
            ending = menu_left;
            int hit = -1;
            if (event == event_close) {
                done = 1;
                ending = menu_closed;
            } else if (event == event_pointer) {
                auto px = word(pointer_x - l.dx), py = word(pointer_y - l.dy);
                int k = hit_by_pointer(*menu, px, py);
                if (k >= 0) {
                    if ((shift_state & alt_bit) && (shift_state & shift_bit) && py > l.h - 35)
                        keep_menu_image = 1;
                    if (follow_press(l, item_of(*menu, k))) hit = k;
                } else {
                    wait_release();
                    done = -1;
                    ending = menu_left_outside;
                    if (current != previous && previous != no_previous) {
                        next = previous;
                        current = no_previous;
                    }
                }
            } else if (event == event_key) {
                int16_t key = key_code;
                const int under =
                    hit_by_pointer(*menu, word(pointer_x - l.dx), word(pointer_y - l.dy));
                if (key == key_esc || key == key_end) {
                    wait_release();
                    done = 1;
                    ending = menu_left_by_key;
                } else if (under >= 0 && step_slider(l.dx, l.dy, item_of(*menu, under), key)) {
                    // The slider under the pointer took the key.
                } else if (active_text_field != 0 && key < 128) {
                    edit_text_field(l.dx, l.dy, menu_items[find_item(active_text_field)], key);
                } else {
                    hit = hit_by_hot_key(*menu, key);
                    if (hit < 0 && !box) {
                        for (int i = 0; i < menu_def_count; ++i) {
                            if (menu_defs[i].hot_key != key) continue;
                            next = menu_defs[i].id;
                            done = 1;
                        }
                    }
                    if (hit < 0 && done == 0) hit = hit_by_other_key(*menu, key);
                }
            }
            // Help over a box needs save buffers that the menus under the box
            // hold: a box over a menu offers none.
            if (hit >= 0 && box && over_menus && help_requested()) hit = -1;
            if (hit >= 0) {
                menu_item& item = item_of(*menu, hit);
                // A dotted item runs nothing, but its page tells why it is dotted.
                if ((item.flags & item_enabled) || (event == event_pointer && help_requested())) {
                    run_item_action(done, next, item);
                    redraw_marked(*menu, l);
                }
            }
        }

        // A page shown from a box (its help) answers nothing: however it is
        // closed, the box shows again.
        const bool back_to_box =
            box && current != menu_id && next == no_menu && ending != menu_closed;
        if (back_to_box) {
            next = menu_id;
            ending = menu_left;
        }
        if (next == current) {
            keep_menu_image = 0;
        } else if (!back_to_box && (keep_menu_image != 0 || key_code == key_end)) {
            keep_menu_image = 0;
            release_save_mask(l.save_mask);
        } else {
            restore_screen(l.save_mask);
        }
        upload_colours(menu_colours);
        previous = current;
    } while (next >= 0);

    upload_colours(palette);
    if (zoom_before > 1) zoom_back(zoom_before);
    return ending;
}
