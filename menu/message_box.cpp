#include "menu/message_box.h"

#include <cstring>
#include <string_view>

#include "core/input.h"
#include "menu/item_actions.h"
#include "menu/menu_runtime.h"
#include "menu/string_table.h"

namespace {

constexpr int16_t first_line_string = 327;
constexpr int16_t second_line_string = 328;
constexpr int16_t notice_menu = 221;
constexpr int16_t question_menu = 226;
constexpr size_t line_length = 40;

message_listener listener = nullptr;

// Either text may already be one of the box's own lines, so both are taken
// out before either line is written.
std::string_view cut_line(const char* text, char (&held)[line_length + 1]) {
    size_t length = 0;
    while (text != nullptr && length < line_length && text[length] != 0) ++length;
    if (length > 0) std::memcpy(held, text, length);
    held[length] = 0;
    return {held, length};
}

}  // namespace

int16_t message_box(int16_t message_id, int16_t flags, const char* extra) {
    char first[line_length + 1];
    char second[line_length + 1];
    std::string_view first_line = cut_line(lookup_string(message_id), first);
    std::string_view second_line = cut_line((flags & box_show_extra) ? extra : "  ", second);
    write_string(first_line_string, first_line);
    write_string(second_line_string, second_line);
    if (listener != nullptr) {
        listener(first, second);
        return (flags & box_question) != 0 ? 1 : 0;
    }
    if ((flags & box_question) == 0) {
        show_menu(notice_menu, true);
        return 0;
    }
    // Esc (or End) and a click outside are the user's ways out of a question:
    // they decline, rather than letting a quit or a clear go ahead and lose the
    // picture; so does a question that could not be shown.
    const bool closing_answers = (flags & box_close_answers) != 0;
    const int16_t left = show_menu(question_menu, true, closing_answers);
    if (left == menu_closed) {
        take_close_request();
        return 0;
    }
    if (left == menu_left_outside || left == menu_not_shown || left == menu_left_by_key) return 1;
    return dialog_answer == 1 ? 1 : 0;
}

void set_message_listener(message_listener l) {
    listener = l;
}
