// Input polling: the pointer in picture coordinates, buttons, keys and the
// shift state; the zoom keys, axis locks, grid snap and the viewport that
// follows the pointer. Written only by poll_input and its helpers.
#pragma once

#include <cstdint>

extern int16_t pointer_x;
extern int16_t pointer_y;
extern int16_t pointer_buttons;
extern int16_t event_button;
extern int16_t shift_state;  // bit 0 Shift, bit 1 Ctrl, bit 2 Alt
extern int16_t key_code;     // 1..255 a character, 0x100 + scan code otherwise
extern int16_t key_pending;
extern int16_t view_x;
extern int16_t view_y;
extern int16_t zoom;
extern int16_t scroll_margin;
extern int32_t tablet_x_min, tablet_y_min, tablet_x_max, tablet_y_max;
extern float tablet_scale;
extern int32_t tablet_x_offset, tablet_y_offset;
extern int16_t pointer_origin_x, pointer_origin_y;
extern int16_t cursor_shown;
extern int16_t cursor_drawn_x, cursor_drawn_y;
extern int16_t move_count;
// Keys read while the last one still waited to be handled, oldest first:
// each is handed on once the one before it has been, none is lost.
constexpr int16_t held_key_capacity = 15;
extern int16_t held_keys[held_key_capacity];
extern int16_t held_key_count;

// Bits of shift_state.
enum : int16_t {
    shift_bit = 0x01,
    ctrl_bit = 0x02,
    alt_bit = 0x04,
};

// Events of wait_event.
enum : int16_t {
    event_pointer = 1,
    event_key = 2,
    event_close = 3,  // the user asked to close the window (see wait_event)
};

// Modes of poll_input and wait_event.
enum : int16_t {
    mode_picture = 0,
    mode_menu = 1,
};

// Whether a key code types a character into a name or a text: 32 to 255
// but Delete (127); control codes and keys without a character do not.
constexpr bool typed_character(int16_t key) {
    return key >= 32 && key <= 255 && key != 127;
}

void setup_pointer_mapping();
void poll_input(int16_t mode);
// Returns event_close while a request to close the window waits: always on
// the picture (mode 0), in menus only when `close_ends_wait`.
int16_t wait_event(int16_t mode);
int16_t wait_event(int16_t mode, bool close_ends_wait);
// Whether the user asked to close the window; taking the request clears it.
bool close_waiting();
void take_close_request();
void wait_release();
void follow_pointer(bool force);
// Whether a key waits in the keyboard buffer, without taking it: the key
// test of a long piece of work.
bool key_waiting();
// The same test where the program waits for nothing but a key (the title,
// a text being typed).
bool key_awaited();
