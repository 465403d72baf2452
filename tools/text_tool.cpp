#include "tools/text_tool.h"

#include <cstdlib>
#include <cstring>

#include "core/boxes.h"
#include "core/cursor.h"
#include "core/input.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "platform/bios/bios_keyboard.h"
#include "tools/brush_state.h"
#include "tools/figures.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"
#include "tools/vector_font.h"

namespace {

constexpr int16_t key_escape = 27;
constexpr int16_t key_enter = 13;
constexpr int16_t key_backspace = 8;
constexpr int text_limit = text_buffer_bytes - 1;

// Lays the text along the baseline and leaves x1 where it ends.
void text_along(const char* text, int16_t x0, int16_t y0, int16_t& x1, int16_t y1, int16_t flags,
                int16_t brush) {
    draw_text_along(text, x0, y0, x1, y1, char_width, char_height, flags, brush);
}

// Coordinates past the 16-bit range stop at its end rather than wrap.
int16_t saturated_sum(int16_t a, int16_t b) {
    const int sum = a + b;
    return sum > INT16_MAX ? INT16_MAX : sum < INT16_MIN ? INT16_MIN : static_cast<int16_t>(sum);
}

// The text along the baseline to `along` and the text cursor after it;
// returns where the text ends. Drawn again with the same `along` it erases
// itself exactly, whatever the text's end.
int16_t text_preview(const char* text, int16_t x0, int16_t y0, int16_t along, int16_t y1,
                     int16_t flags) {
    int16_t end = along;
    text_along(text, x0, y0, end, y1, flags, 0);
    draw_box(end, y0, saturated_sum(end, char_width), saturated_sum(y0, char_height));
    return end;
}

}  // namespace

void draw_text_preview(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    text_along(text_buffer, x0, y0, x1, y1, text_flags, 0);
}

void draw_text_final(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    text_along(text_buffer, x0, y0, x1, y1, text_flags, brush_shape);
}

int16_t enter_text(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1, char* text, int16_t flags) {
    drv_set_mode(write_xor);
    drv_set_colour(xor_colour);
    drv_set_pattern(0xFFFF);
    size_t n = std::strlen(text);
    int16_t last_key = 0;
    // Each preview runs along the baseline to where the last one ended.
    int16_t along = x1;
    for (;;) {
        along = x1;
        x1 = text_preview(text, x0, y0, along, y1, flags);
        if (last_key == key_enter || n >= text_limit) break;
        // A request to close the window ends the typing as Esc does, so that
        // the quit question comes.
        bool closing = false;
        while (!key_awaited() && !(closing = close_waiting())) {
        }
        text_preview(text, x0, y0, along, y1, flags);
        if (closing) return -1;
        uint16_t key = bios_read_key();
        uint8_t character = static_cast<uint8_t>(key & 0xFF);
        last_key = character != 0 ? int16_t{character} : word(0x100 + (key >> 8));
        if (last_key == key_escape) return -1;
        if (last_key == key_backspace) {
            if (n > 0) text[--n] = 0;
        } else if (typed_character(last_key)) {
            text[n++] = static_cast<char>(last_key & 0xFF);
            text[n] = 0;
        }
    }
    text_preview(text, x0, y0, along, y1, flags);
    return 0;
}

void action_write_text() {
    text_flags = (drawing_flags & flag_text_slant) ? int16_t{4} : int16_t{0};
    if (drawing_flags & flag_text_underline) text_flags = word(text_flags + 1);
    text_buffer[0] = 0;
    figure = rect{pointer_x, pointer_y, word(pointer_x + char_width), pointer_y};
    if (enter_text(figure.x0, figure.y0, figure.x1, figure.y1, text_buffer, text_flags) == -1) {
        return;
    }
    wait_release();
    drag_figure(figure.x0, figure.y0, figure.x1, figure.y1, figure_text);
    if (drawing_flags & flag_text_baseline) {
        figure = rect{0, 0, picture_width, picture_height};
        rubber_band(figure.x0, figure.y0, figure.x1, figure.y1, figure_text);
        if (figure.x1 == figure.x0 && figure.y1 == figure.y0) {
            // A baseline of no length lays the text out horizontally.
            figure.x1 = word(figure.x0 + char_width);
        } else {
            drag_figure(figure.x0, figure.y0, figure.x1, figure.y1, figure_text);
        }
    }
    if (key_code != key_escape)
        draw_figure(figure.x0, figure.y0, figure.x1, figure.y1, figure_text);
    key_code = 0;
    wait_release();
}

void action_size_text() {
    figure = rect{0, 0, word(screen_width / 2), word(screen_height / 2)};
    key_code = 0;
    rubber_band(figure.x0, figure.y0, figure.x1, figure.y1, figure_box);
    char_width = word(std::abs(figure.x1 - figure.x0) + 1);
    char_height = word(std::abs(figure.y1 - figure.y0) + 1);
    wait_release();
    current_tool = previous_tool;
}
