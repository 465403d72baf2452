#include "menu/text_field.h"

#include <cstring>

#include "core/input.h"
#include "menu/item_drawing.h"
#include "menu/item_tracking.h"
#include "menu/menu_runtime.h"
#include "menu/string_table.h"

namespace {

constexpr int16_t key_enter = 13;
constexpr int16_t key_backspace = 8;

// Removes characters [from, to) of the text, terminator included in the move.
void delete_range(char* text, int16_t from, int16_t to) {
    size_t length = std::strlen(text);
    std::memmove(text + from, text + to, length - static_cast<size_t>(to) + 1);
}

}  // namespace

int16_t edit_text_field(int16_t dx, int16_t dy, const menu_item& item, int16_t key) {
    // A key without a character (Ctrl+Z, Tab, an arrow) is no edit of the name.
    if (!typed_character(key) && key != key_backspace && key != key_enter) return 0;
    char* text = writable_string(item.id);
    if (text == nullptr) return key == key_enter ? 1 : 0;
    // Never more than the buffer the loader gave the field.
    int16_t capacity = item.value;
    clamp_value(0, capacity, string_capacity(item.id));
    auto length = static_cast<int16_t>(std::strlen(text));
    clamp_value(0, text_sel_start, length);
    clamp_value(text_sel_start, text_sel_end, length);
    bool was_caret = text_sel_start == text_sel_end;
    if (key != key_enter) {
        delete_range(text, text_sel_start, text_sel_end);
        text_sel_end = text_sel_start;
        length = static_cast<int16_t>(std::strlen(text));
    }
    if (typed_character(key)) {
        if (length < capacity) {
            std::memmove(text + text_sel_start + 1, text + text_sel_start,
                         static_cast<size_t>(length - text_sel_start) + 1);
            text[text_sel_start] = static_cast<char>(key);
            ++text_sel_start;
            ++text_sel_end;
        }
    } else if (key == key_backspace) {
        if (was_caret && text_sel_start > 0) {
            --text_sel_start;
            --text_sel_end;
            delete_range(text, text_sel_start, static_cast<int16_t>(text_sel_start + 1));
        }
    }
    draw_item(dx, dy, item);
    return key == key_enter ? 1 : 0;
}
