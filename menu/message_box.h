// Message boxes: a message from the string table and a second line, shown
// in the notice menu or the question menu of the menu file.
#pragma once

#include <cstdint>

enum : int16_t {
    box_show_extra = 1,  // the extra text is the second line
    box_question = 2,    // ask, and tell whether the declining button was used
    // A request to close the window while the question shows answers yes.
    box_close_answers = 4,
};

// Returns 1 when a question was declined, else 0. `extra` may be nullptr.
int16_t message_box(int16_t message_id, int16_t flags, const char* extra);

// Where boxes go when nobody is there to answer them (the command-line
// converter): the two lines are handed over and nothing is shown, and a
// question counts as declined. nullptr shows boxes again.
using message_listener = void (*)(const char* first_line, const char* second_line);
void set_message_listener(message_listener listener);
