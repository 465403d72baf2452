/*
 * Turns tablet and keyboard readings into picture coordinates, key codes and events. poll_input
 * does one reading: it takes at most one key, handles the zoom keys, maps and clamps the pointer,
 * and lets follow_pointer move the view. wait_event repeats this until something happens, keeping
 * the XOR cursor drawn at the pointer meanwhile. setup_pointer_mapping has to run first, and again
 * when the picture size changes, because the mapping uses the scale and offsets it computes.
 */
#include "core/input.h"

#include <algorithm>
#include <cmath>

#include "core/colour_cycling.h"
#include "core/cursor.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/presenter.h"
#include "tools/brush_state.h"

int16_t pointer_x = 0;
int16_t pointer_y = 0;
int16_t pointer_buttons = 0;
// The buttons of the last pointer event; unlike pointer_buttons, later polls leave it alone.
int16_t event_button = 0;
int16_t shift_state = 0;
int16_t key_code = 0;
// Nonzero while key_code holds a key not yet handled; the code itself stays after the flag is
// cleared.
int16_t key_pending = 0;
int16_t view_x = 0;
int16_t view_y = 0;
int16_t zoom = 1;
int16_t scroll_margin = 0;
int32_t tablet_x_min, tablet_y_min, tablet_x_max, tablet_y_max;
float tablet_scale = 1.0f;
int32_t tablet_x_offset, tablet_y_offset;
// Picture position that the start of the mapped tablet area stands for when zoomed; unused at zoom
// 1.
int16_t pointer_origin_x = 0, pointer_origin_y = 0;
int16_t cursor_shown = 0;
// Where the cursor was last drawn, which is where it must be drawn again to remove it.
int16_t cursor_drawn_x = 0, cursor_drawn_y = 0;
int16_t move_count = 0;
// Keys read while another was pending, oldest first.
int16_t held_keys[held_key_capacity] = {};
int16_t held_key_count = 0;

namespace {

constexpr int16_t key_tab = 9;
constexpr int16_t key_shift_tab = 0x10F;

// A step of 0 would never move the viewport; use 1 instead.
int16_t step_or_one(int16_t step) {
    return step > 0 ? step : int16_t{1};
}

// Centres the view on the pointer after a zoom change. The visible rows are the last screen_height
// / zoom of the unzoomed screen, so view_y may be negative: with height 768, zoom 2 and pointer_y
// 500 it is -76, showing rows 308..691.
void recentre() {
    view_x = word(pointer_x - (screen_width / zoom) / 2);
    view_y = word((screen_height / zoom) / 2 + pointer_y - screen_height);
    follow_pointer(true);
    // The tablet now spans only 1 / zoom of the picture, placed around the pointer: width 1024,
    // zoom 2 and pointer_x 600 give an origin of 344.
    pointer_origin_x = word(pointer_x - (picture_width / zoom) / 2);
    pointer_origin_y = word(pointer_y - (picture_height / zoom) / 2);
    if (pointer_origin_x < 0) pointer_origin_x = 0;
    if (pointer_origin_y < 0) pointer_origin_y = 0;
}

// At zoom 1 the origin is ignored, and the tablet spans the whole picture.
int16_t map_axis(int32_t device, int32_t offset, int32_t minimum, int16_t origin) {
    int32_t difference = device - offset - minimum;
    float product = static_cast<float>(difference) * tablet_scale;
    if (zoom == 1) return word(static_cast<int32_t>(std::trunc(product)));
    float scaled = product / static_cast<float>(zoom);
    return word(static_cast<int32_t>(std::trunc(scaled)) + origin);
}

}  // namespace

void setup_pointer_mapping() {
    ptr_extents(tablet_x_min, tablet_y_min, tablet_x_max, tablet_y_max);
    int32_t w = tablet_x_max - tablet_x_min + 1;
    int32_t h = tablet_y_max - tablet_y_min + 1;
    // A twentieth is taken off each range, so the picture's edges can be reached before the
    // tablet's.
    w = w - w / 20;
    h = h - h / 20;
    // A driver reporting no range would divide by zero; treat it as one unit.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    float sx = static_cast<float>(picture_width) / static_cast<float>(w);
    float sy = static_cast<float>(picture_height) / static_cast<float>(h);
    // One scale serves both axes, and the larger lets both reach the whole picture. A tablet of
    // 0..999 each way and a picture of 950 x 475 give scale 1 and offsets 25 and 262, centring the
    // picture on the tablet.
    tablet_scale = sx > sy ? sx : sy;
    if (tablet_scale <= 0.0f) tablet_scale = 1.0f;
    tablet_x_offset =
        (tablet_x_max - static_cast<int32_t>(std::trunc(picture_width / tablet_scale)) -
         tablet_x_min + 1) /
        2;
    tablet_y_offset =
        (tablet_y_max - static_cast<int32_t>(std::trunc(picture_height / tablet_scale)) -
         tablet_y_min + 1) /
        2;
}

bool key_waiting() {
    return bios_key_waiting(nullptr);
}

// Unlike key_waiting, first tells the presenter that the program is waiting for input.
bool key_awaited() {
    current_presenter().input_awaited();
    return bios_key_waiting(nullptr);
}

void poll_input(int16_t mode) {
    // Every poll of the pointer and keys is a wait for input.
    current_presenter().input_awaited();
    int32_t x = 0, y = 0, buttons = 0;
    ptr_read(x, y, buttons);
    pointer_buttons = static_cast<int16_t>(buttons & 0xFFFF);

    uint8_t bios = bios_shift_state();
    shift_state =
        static_cast<int16_t>(((bios & (shift_left | shift_right)) ? 1 : 0) |
                             ((bios & shift_ctrl) ? 2 : 0) | ((bios & shift_alt) ? 4 : 0));

    // A key read while another still waits to be handled waits behind it;
    // with all places behind it taken, the next stays in the BIOS buffer.
    const bool bios_key = bios_key_waiting(nullptr);
    // Held keys go before anything in the BIOS buffer, which keeps the order of typing.
    if (key_pending == 0 && held_key_count > 0) {
        key_pending = 1;
        key_code = held_keys[0];
        held_key_count = word(held_key_count - 1);
        for (int i = 0; i < held_key_count; ++i) held_keys[i] = held_keys[i + 1];
    } else if (bios_key && (key_pending == 0 || held_key_count < held_key_capacity)) {
        uint16_t key = bios_read_key();
        uint8_t character = static_cast<uint8_t>(key & 0xFF);
        // A key without a character is coded as 0x100 plus its scan code: 0x0F becomes 0x10F,
        // key_shift_tab.
        const int16_t code =
            character != 0 ? int16_t{character} : static_cast<int16_t>(0x100 + (key >> 8));
        if (key_pending == 0) {
            key_pending = 1;
            key_code = code;
        } else {
            held_keys[held_key_count] = code;
            held_key_count = word(held_key_count + 1);
        }
    }

    // Zoom keys are used up here and cause no key event. With a max_zoom of 4, Tab goes 1, 2, 4, 1
    // and Shift+Tab goes the other way.
    if (key_code == key_tab && key_pending && max_zoom > 1) {
        key_code = 32;
        key_pending = 0;
        zoom = static_cast<int16_t>(2 * zoom);
        if (zoom > max_zoom) zoom = 1;
        recentre();
    }
    if (key_code == key_shift_tab && key_pending && max_zoom > 1) {
        key_code = 32;
        key_pending = 0;
        int16_t old = zoom;
        zoom = static_cast<int16_t>(zoom >> 1);
        if (old < 2) zoom = max_zoom;
        recentre();
    }

    if (drawing_flags & flag_colour_cycle) colour_cycle_tick();

    // Shift holds the column and Ctrl the row, for straight strokes. This follows the zoom keys,
    // so a new origin counts in the same poll.
    if (!(shift_state & shift_bit))
        pointer_x = map_axis(x, tablet_x_offset, tablet_x_min, pointer_origin_x);
    if (!(shift_state & ctrl_bit))
        pointer_y = map_axis(y, tablet_y_offset, tablet_y_min, pointer_origin_y);

    // A brush size of 0 would divide by zero: no snapping then.
    if (mode == mode_picture && (drawing_flags & flag_snap) && brush_size > 0) {
        // Rounds down to a multiple of the brush size: with size 10, 47 becomes 40.
        pointer_x = static_cast<int16_t>((pointer_x / brush_size) * brush_size);
        pointer_y = static_cast<int16_t>((pointer_y / brush_size) * brush_size);
    }

    // The lower limit comes last, so even an empty picture gives 0 and not -1.
    if (pointer_x >= picture_width) pointer_x = static_cast<int16_t>(picture_width - 1);
    if (pointer_x < 0) pointer_x = 0;
    if (pointer_y >= picture_height) pointer_y = static_cast<int16_t>(picture_height - 1);
    if (pointer_y < 0) pointer_y = 0;

    follow_pointer(false);
}

// Scrolls in whole steps until the pointer is clear of the margin at each edge, then brings the
// view back inside the picture. With a view 1024 wide, margin 0 and step 16, a pointer at 1023
// moves view_x from 0 to 16.
void follow_pointer(bool force) {
    int16_t m = scroll_margin;
    int16_t sx = step_or_one(scroll_step_x);
    int16_t sy = step_or_one(scroll_step_y);
    int16_t v = static_cast<int16_t>(screen_width / zoom);
    int16_t u = static_cast<int16_t>(screen_height / zoom);
    bool moved = false;
    // Loops are bounded by the 16-bit range; a wrap would otherwise spin.
    for (int guard = 0; view_x + m >= pointer_x && guard < 65536; ++guard) {
        view_x = static_cast<int16_t>(view_x - sx);
        moved = true;
    }
    for (int guard = 0; view_x + v - m - 1 <= pointer_x && guard < 65536; ++guard) {
        view_x = static_cast<int16_t>(view_x + sx);
        moved = true;
    }
    for (int guard = 0; view_y + screen_height - u + m >= pointer_y && guard < 65536; ++guard) {
        view_y = static_cast<int16_t>(view_y - sy);
        moved = true;
    }
    for (int guard = 0; view_y + screen_height - m - 1 <= pointer_y && guard < 65536; ++guard) {
        view_y = static_cast<int16_t>(view_y + sy);
        moved = true;
    }
    // recentre forces the rest, since a new zoom must reach the driver even when the view stays
    // put.
    if (!moved && !force) return;
    if (view_x < 0) view_x = 0;
    for (int guard = 0; view_x + v > picture_width && guard < 65536; ++guard)
        view_x = static_cast<int16_t>(view_x - sx);
    for (int guard = 0; view_y + screen_height - u < 0 && guard < 65536; ++guard)
        view_y = static_cast<int16_t>(view_y + sy);
    for (int guard = 0; view_y + screen_height > picture_height && guard < 65536; ++guard)
        view_y = static_cast<int16_t>(view_y - sy);
    // Whole steps can overshoot the far edge and leave a band outside the
    // picture; a picture at least as large as the view keeps it inside.
    if (picture_width >= v) view_x = std::clamp<int16_t>(view_x, 0, word(picture_width - v));
    if (picture_height >= u)
        view_y = std::clamp<int16_t>(view_y, word(u - screen_height),
                                     word(picture_height - screen_height));
    drv_set_view_x(view_x);
    drv_set_view_y(view_y);
    drv_set_zoom(zoom);
}

bool close_waiting() {
    return current_presenter().close_requested();
}

void take_close_request() {
    current_presenter().clear_close_request();
}

// By default a close request ends the wait only in picture mode.
int16_t wait_event(int16_t mode) {
    return wait_event(mode, mode == mode_picture);
}

// A key overrides a button seen in the same poll, and a close request is reported only when
// neither came. The request stays set until take_close_request.
int16_t wait_event(int16_t mode, bool close_ends_wait) {
    int16_t result = 0;
    do {
        poll_input(mode);
        if (pointer_buttons != 0) {
            event_button = pointer_buttons;
            result = event_pointer;
        } else if (!cursor_shown || pointer_x != cursor_drawn_x || pointer_y != cursor_drawn_y) {
            if (cursor_shown) {
                drv_wait(1);
                draw_cursor(cursor_drawn_x, cursor_drawn_y, mode);
            }
            move_count = static_cast<int16_t>(move_count + 1);
            draw_cursor(pointer_x, pointer_y, mode);
            cursor_drawn_x = pointer_x;
            cursor_drawn_y = pointer_y;
            cursor_shown = 1;
        }
        if (key_pending) {
            key_pending = 0;
            result = event_key;
        }
        if (result == 0 && close_ends_wait && close_waiting()) result = event_close;
    } while (result == 0);
    // The cursor comes off before returning, so the caller works on the picture without it.
    if (cursor_shown) {
        drv_wait(1);
        draw_cursor(cursor_drawn_x, cursor_drawn_y, mode);
        cursor_shown = 0;
    }
    return result;
}

// Polling here still moves the pointer and view, and keys typed meanwhile stay pending for the
// next wait_event.
void wait_release() {
    do {
        poll_input(mode_picture);
    } while (pointer_buttons != 0);
}
