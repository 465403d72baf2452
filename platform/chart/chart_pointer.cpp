#include "platform/chart/chart_pointer.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_operations.h"
#include "platform/dos/dos_critical_error.h"
#include "platform/presenter.h"

namespace {

// One axis of the program's pointer as this machine models it.
struct axis_model {
    int32_t offset = 0;    // device units before the mapped area
    int page = 640;        // picture pixels along the axis
    int16_t position = 0;  // the program's pointer after the last reading
    int16_t before = 0;    // ... and before it
    int16_t origin = 0;    // the program's mapping origin for zooms above 1
    int32_t reported = 0;  // the last reading, relative to the mapped area
    bool locked = false;   // Shift or Ctrl held the axis at the last reading
};

// The view a reading is taken against. It follows the program's view, but
// a view the program scrolled is taken up only once each scroll interval:
// a mouse resting in the scroll margin scrolls at that pace in real time,
// not at every poll, and a click there stays a click.
struct followed_view {
    bool known = false;
    int16_t x = 0, y = 0;
    uint32_t taken_at = 0;  // the presenter's clock when it was taken up
};

struct pointer_state {
    int screen_width = 640, screen_height = 480;
    followed_view view;
    pointer_extents extents;
    axis_model x, y;
    int screen_x = 0, screen_y = 0;
    int buttons = 0;
    int16_t zoom_seen = 1;
    uint32_t keys_seen = 0;
    unsigned char* block = nullptr;
};

pointer_state pointer;

constexpr size_t block_bytes = 40;

// The smallest range n with n - n / 20 == picture size.
int32_t range_for(int size) {
    int32_t n = size;
    while (n - n / 20 < size) ++n;
    return n;
}

void put_long(unsigned char* block, int index, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) block[4 * index + i] = static_cast<unsigned char>(u >> (8 * i));
}

bool is_zoom_key(uint16_t key) {
    return (key & 0xFF) == 9 || key == bios_key(0, 0x0F);
}

// The program maps a reading d at zoom z as d for z = 1, else d / z + origin.
int16_t mapped(const axis_model& a, int32_t reading, int16_t zoom) {
    int32_t p = zoom == 1 ? reading : reading / zoom + a.origin;
    return static_cast<int16_t>(std::clamp<int32_t>(p, 0, a.page - 1));
}

int32_t reading_for(const axis_model& a, int16_t picture, int16_t zoom) {
    return zoom == 1 ? picture : (int32_t{picture} - a.origin) * zoom;
}

// A zoom key makes the program take a new origin from the pointer it held
// before the reading of that poll, then map that reading with the new zoom.
void zoom_key_seen(axis_model& a, int16_t zoom) {
    int32_t origin = int32_t{a.before} - (a.page / zoom) / 2;
    a.origin = static_cast<int16_t>(std::max(origin, int32_t{0}));
    if (!a.locked) a.position = mapped(a, a.reported, zoom);
}

void take_reading(axis_model& a, int target, bool locked, int16_t zoom) {
    a.before = a.position;
    a.locked = locked;
    if (!locked) a.position = static_cast<int16_t>(std::clamp(target, 0, a.page - 1));
    a.reported = reading_for(a, a.position, zoom);
}

void read_pointer() {
    const chart_display_state& d = chart_display();
    int16_t zoom = std::max<int16_t>(d.zoom, 1);
    if (zoom != pointer.zoom_seen) {
        // Menus change the zoom without touching the origin; only the zoom
        // keys of the program's input polling move it.
        if (bios_keys_read() != pointer.keys_seen && is_zoom_key(bios_last_key_read())) {
            zoom_key_seen(pointer.x, zoom);
            zoom_key_seen(pointer.y, zoom);
        }
        pointer.zoom_seen = zoom;
        // A new zoom moves the view as a whole: the mouse follows at once.
        pointer.view.known = false;
    }
    pointer.keys_seen = bios_keys_read();
    followed_view& view = pointer.view;
    const uint32_t now = current_presenter().clock_ms();
    if (!view.known ||
        ((d.view_x != view.x || d.view_y != view.y) && now - view.taken_at >= scroll_interval_ms)) {
        view = followed_view{true, d.view_x, d.view_y, now};
    }
    uint8_t shift = bios_shift_state();
    int column = view.x + pointer.screen_x / zoom;
    int row = view.y + d.screen_height - 1 - pointer.screen_y / zoom;
    take_reading(pointer.x, column, (shift & (shift_left | shift_right)) != 0, zoom);
    take_reading(pointer.y, row, (shift & shift_ctrl) != 0, zoom);
}

}  // namespace

void chart_pointer_configure(int screen_width, int screen_height, int page_width, int page_height) {
    pointer = pointer_state{};
    pointer.screen_width = screen_width;
    pointer.screen_height = screen_height;
    int32_t w = range_for(page_width), h = range_for(page_height);
    pointer.extents = {0, 0, w - 1, h - 1};
    // The program centres the mapped area in the range the same way.
    pointer.x.offset = (w - page_width) / 2;
    pointer.y.offset = (h - page_height) / 2;
    pointer.x.page = page_width;
    pointer.y.page = page_height;
    chart_pointer_move_to_screen(0, screen_height - 1);
}

pointer_extents chart_pointer_extents() {
    return pointer.extents;
}

void chart_pointer_move_to_screen(int x, int y) {
    pointer.screen_x = std::clamp(x, 0, pointer.screen_width - 1);
    pointer.screen_y = std::clamp(y, 0, pointer.screen_height - 1);
}

void chart_pointer_set_buttons(int code) {
    pointer.buttons = code;
}

void chart_pointer_entry(far_call_registers& registers) {
    if (registers.ax == ptr_op_open) {
        pointer.block = static_cast<unsigned char*>(
            far_resolve(far_address{registers.bx, registers.cx}, block_bytes));
        return;
    }
    if (pointer.block == nullptr) return;
    switch (registers.ax) {
        case ptr_op_extents:
            put_long(pointer.block, 0, pointer.extents.x_min);
            put_long(pointer.block, 1, pointer.extents.y_min);
            put_long(pointer.block, 2, pointer.extents.x_max);
            put_long(pointer.block, 3, pointer.extents.y_max);
            break;
        case ptr_op_read:
            dos_input_read();
            current_presenter().pointer_polled();
            read_pointer();
            put_long(pointer.block, 0,
                     pointer.extents.x_min + pointer.x.offset + pointer.x.reported);
            put_long(pointer.block, 1,
                     pointer.extents.y_min + pointer.y.offset + pointer.y.reported);
            put_long(pointer.block, 2, 0);
            put_long(pointer.block, 3, pointer.buttons);
            break;
        default:
            break;
    }
}
