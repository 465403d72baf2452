#include "platform/chart/chart_pointer.h"

#include <algorithm>
#include <cstring>

#include "platform/chart/chart_operations.h"
#include "platform/presenter.h"

namespace {

struct pointer_state {
    int screen_width = 640, screen_height = 480;
    int page_width = 640, page_height = 480;
    pointer_extents extents;
    int32_t offset_x = 0, offset_y = 0;
    int32_t x = 0, y = 0;
    int buttons = 0;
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

}  // namespace

void chart_pointer_configure(int screen_width, int screen_height, int page_width, int page_height) {
    pointer = pointer_state{};
    pointer.screen_width = screen_width;
    pointer.screen_height = screen_height;
    pointer.page_width = page_width;
    pointer.page_height = page_height;
    int32_t w = range_for(page_width), h = range_for(page_height);
    pointer.extents = {0, 0, w - 1, h - 1};
    // The program centres the mapped area in the range the same way.
    pointer.offset_x = (w - page_width) / 2;
    pointer.offset_y = (h - page_height) / 2;
    chart_pointer_move_to_screen(0, screen_height - 1);
}

pointer_extents chart_pointer_extents() {
    return pointer.extents;
}

void chart_pointer_move_to_screen(int x, int y) {
    x = std::clamp(x, 0, pointer.screen_width - 1);
    y = std::clamp(y, 0, pointer.screen_height - 1);
    // Sample the page at the centre of the screen pixel, so that a page the
    // size of the screen maps pixel for pixel and a larger one evenly.
    int64_t column =
        (int64_t{x} * pointer.page_width + pointer.page_width / 2) / pointer.screen_width;
    int64_t row =
        (int64_t{pointer.screen_height - 1 - y} * pointer.page_height + pointer.page_height / 2) /
        pointer.screen_height;
    pointer.x = pointer.extents.x_min + pointer.offset_x + static_cast<int32_t>(column);
    pointer.y = pointer.extents.y_min + pointer.offset_y + static_cast<int32_t>(row);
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
            current_presenter().pointer_polled();
            put_long(pointer.block, 0, pointer.x);
            put_long(pointer.block, 1, pointer.y);
            put_long(pointer.block, 2, 0);
            put_long(pointer.block, 3, pointer.buttons);
            break;
        default:
            break;
    }
}
