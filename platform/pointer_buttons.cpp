/*
 * Turns presses and releases into the code of the latest button still held, and queues each change
 * of that code with its place until a poll takes it.
 */
#include "platform/pointer_buttons.h"

bool parse_button_mapping(std::string_view text, button_mapping& mapping) {
    if (text.size() != mapping.codes.size()) return false;
    // Read into a copy, so bad text leaves `mapping` as it was.
    button_mapping read;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '4') return false;
        read.codes[i] = text[i] - '0';
    }
    mapping = read;
    return true;
}

int held_buttons::change(const button_mapping& mapping, size_t index, bool down) {
    // With the default codes, left then right count 1 and 2 and give 4; releasing right brings
    // back left's 2.
    pressed_at_[index] = down ? ++presses_ : 0;
    int code = 0;
    unsigned latest = 0;
    for (size_t i = 0; i < pressed_at_.size(); ++i)
        if (pressed_at_[i] > latest) {
            latest = pressed_at_[i];
            code = mapping.codes[i];
        }
    return code;
}

bool button_queue::change(size_t index, bool down, int x, int y) {
    if (index >= mapping_.codes.size() || mapping_.codes[index] == 0) return false;
    const int code = held_.change(mapping_, index, down);
    if (code == code_) return false;
    code_ = code;
    // code_ is already updated, so a dropped change still shows once the queue is empty.
    if (changes_.size() < limit) changes_.push_back({x, y, code});
    return true;
}

button_change button_queue::next(int x, int y) {
    if (changes_.empty()) return {x, y, code_};
    button_change change = changes_.front();
    changes_.pop_front();
    return change;
}
