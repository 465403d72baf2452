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

headless_runner::headless_runner(std::unique_ptr<script_stream> script, std::string script_name)
    : name_(std::move(script_name)), stream_(std::move(script)) {}

void headless_runner::pointer_polled() {
    pointer_read_ = true;
}

void headless_runner::input_awaited() {
    input_awaited_ = true;
}

void headless_runner::keyboard_polled() {
    clock_ += ms_per_poll;
    // The key test of a drawing at work, its pointer step unread and no key
    // next: nothing to do but count the time.
    if (awaiting_ == awaiting::pointer && !pointer_read_ && !input_awaited_ &&
        next_ < actions_.size() && !is_key(&actions_[next_])) {
        return;
    }
    poll_script();
}

void headless_runner::poll_script() {
    // The program says where it waits for input; every other keyboard poll
    // is the key test of a drawing, fill or load still at work, however
    // little it draws between its tests.
    const bool pointer_read_now = pointer_read_;
    const bool waiting = input_awaited_;
    pointer_read_ = false;
    input_awaited_ = false;

    // A pointer step read at this poll is not yet acted on: the next pointer
    // step may join it, but a key, a picture, a wait or the end gives the
    // program this poll's work first.
    bool just_seen = false;
    switch (awaiting_) {
        case awaiting::key:
            if (!bios_buffer_empty()) return;
            // The program took the key during the last poll; this one is its
            // own to act on it (a menu may poll once more, as after a typed
            // character) before the next step, as a typist's pace would.
            awaiting_ = awaiting::nothing;
            return;
        case awaiting::pointer:
            // A program that watches only the keyboard may read the pointer
            // later (the title) or not at all (a text being typed): after a
            // long while unread the step counts as seen, as a mouse moves
            // whether the program looks or not.
            if (!pointer_read_now && !(waiting && ++unread_polls_ >= unread_polls_allowed)) {
                // A key may still go ahead, to stop a long drawing.
                if (is_key(upcoming(false))) apply(actions_[next_++]);
                return;
            }
            awaiting_ = awaiting::nothing;
            just_seen = true;
            break;
        case awaiting::nothing:
            break;
    }
    if (wait_left_ > 0) {
        if (waiting) --wait_left_;
        return;
    }
    // Only a program waiting for input, with nothing of the last step left
    // to act on, waits for the next line of a script that is still arriving.
    const bool may_block = waiting && !just_seen;
    if (is_key(upcoming(may_block))) {
        if (!just_seen) apply(actions_[next_++]);
        return;
    }
    // Everything else, and the end, waits until the program waits for input.
    if (!waiting) return;
    // Pictures cost no poll; everything else takes this one.
    while (const script_action* next = upcoming(may_block)) {
        const script_action& action = *next;
        const bool picture =
            action.kind == script_action_kind::shot || action.kind == script_action_kind::page;
        if (just_seen && (picture || action.kind == script_action_kind::wait)) return;
        ++next_;
        if (picture) {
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
    if (!may_block || !ended_) return;
    std::fflush(stdout);
    std::exit(0);
}

bool headless_runner::is_key(const script_action* action) {
    return action != nullptr && action->kind == script_action_kind::key;
}

const script_action* headless_runner::read_upcoming(bool wait) {
    if (!stream_) {
        ended_ = true;
        return nullptr;
    }
    // Steps already taken are dropped, so an endless script needs no more room.
    actions_.clear();
    next_ = 0;
    std::string line, error;
    for (;;) {
        switch (stream_->next_line(line, wait)) {
            case script_stream::result::line:
                if (!parse_script_line(line, ++line_number_, name_, actions_, error)) {
                    std::fprintf(stderr, "zpaint: %s\n", error.c_str());
                    std::exit(2);
                }
                if (!actions_.empty()) return &actions_[0];
                break;
            case script_stream::result::none_yet:
                return nullptr;
            case script_stream::result::end:
                ended_ = true;
                stream_.reset();
                return nullptr;
            case script_stream::result::too_long:
                std::fprintf(stderr, "zpaint: %s\n",
                             script_stream::too_long_message(name_, line_number_ + 1).c_str());
                std::exit(2);
            case script_stream::result::failed:
                std::fprintf(stderr, "zpaint: cannot read script %s\n", name_.c_str());
                std::exit(2);
        }
    }
}

void headless_runner::apply(const script_action& action) {
    switch (action.kind) {
        case script_action_kind::move:
            chart_pointer_move_to_screen(action.x, action.y);
            awaiting_ = awaiting::pointer;
            unread_polls_ = 0;
            break;
        case script_action_kind::down:
            chart_pointer_set_buttons(action.value);
            awaiting_ = awaiting::pointer;
            unread_polls_ = 0;
            break;
        case script_action_kind::up:
            chart_pointer_set_buttons(0);
            awaiting_ = awaiting::pointer;
            unread_polls_ = 0;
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
