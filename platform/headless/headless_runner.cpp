#include "platform/headless/headless_runner.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/png_file.h"
#include "platform/screen_image.h"

headless_runner::headless_runner(std::vector<script_action> actions, std::string script_name)
    : actions_(std::move(actions)), name_(std::move(script_name)) {}

void headless_runner::pointer_polled() {
    pointer_seen_ = true;
}

void headless_runner::keyboard_polled() {
    clock_ += ms_per_poll;
    if (awaiting_ == awaiting::key) {
        if (!bios_buffer_empty()) return;
        // The program took the key during the last poll; give it this one to
        // act on it (a menu may poll once more, as after a typed character)
        // before the next step, as a typist's pace would.
        awaiting_ = awaiting::nothing;
        return;
    }
    if (awaiting_ == awaiting::pointer && !pointer_seen_) {
        // A program watching only the keyboard (typing a text, a long fill)
        // does not read the pointer; a key may still reach it, since a key
        // poll cannot overtake a pointer reading in the program's input
        // polling. Everything else waits until the pointer has been read.
        if (next_ < actions_.size() && actions_[next_].kind == script_action_kind::key)
            apply(actions_[next_++]);
        return;
    }
    awaiting_ = awaiting::nothing;
    if (wait_left_ > 0) {
        --wait_left_;
        return;
    }
    // Pictures cost no poll; everything else takes this one.
    while (next_ < actions_.size()) {
        const script_action& action = actions_[next_++];
        if (action.kind == script_action_kind::shot || action.kind == script_action_kind::page) {
            take_picture(action, action.kind == script_action_kind::page);
            continue;
        }
        // This poll is the first of the N that pass with nothing new.
        if (action.kind == script_action_kind::wait) {
            if (action.value == 0) continue;
            wait_left_ = action.value - 1;
            return;
        }
        apply(action);
        return;
    }
    std::fflush(stdout);
    std::exit(0);
}

void headless_runner::apply(const script_action& action) {
    switch (action.kind) {
        case script_action_kind::move:
            chart_pointer_move_to_screen(action.x, action.y);
            awaiting_ = awaiting::pointer;
            pointer_seen_ = false;
            break;
        case script_action_kind::down:
            chart_pointer_set_buttons(action.value);
            awaiting_ = awaiting::pointer;
            pointer_seen_ = false;
            break;
        case script_action_kind::up:
            chart_pointer_set_buttons(0);
            awaiting_ = awaiting::pointer;
            pointer_seen_ = false;
            break;
        case script_action_kind::key:
            if (bios_push_key(static_cast<uint16_t>(action.value))) awaiting_ = awaiting::key;
            break;
        case script_action_kind::hold:
            bios_set_shift_state(static_cast<uint8_t>(bios_shift_state() | action.value));
            break;
        case script_action_kind::release:
            bios_set_shift_state(static_cast<uint8_t>(bios_shift_state() & ~action.value));
            break;
        case script_action_kind::wait:
        case script_action_kind::shot:
        case script_action_kind::page:
            break;
    }
}

void headless_runner::take_picture(const script_action& action, bool whole_page) {
    const chart_display_state& d = chart_display();
    indexed_image image = whole_page ? page_indexes() : screen_indexes();
    int colours = 1 << d.page.bits_per_pixel();
    std::string error;
    if (!write_indexed_png(action.file, image, d.palette.data(), colours, error)) {
        std::fprintf(stderr, "zpaint: %s:%d: %s\n", name_.c_str(), action.line, error.c_str());
        std::exit(2);
    }
}
