// The headless presenter: applies a script's actions as the program asks for
// input. A step goes ahead at a keyboard poll once the program has seen the
// last one (read the pointer, taken the key); a key, a picture, a wait and
// the end also leave it one more poll to act on it. Only a key may go ahead
// while the program works (a drawing, fill or load testing the keyboard
// between its pieces of work), so that it can stop the work; every other
// step, a wait's count and the end of the script go ahead only at a poll of
// one of the program's waits for input, which it announces itself. The
// clock is virtual: every keyboard poll is 10 ms, so waits cost no real
// time. The end of the script ends the program with exit status 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_script.h"
#include "platform/headless/script_stream.h"
#include "platform/presenter.h"

class headless_runner : public presenter {
public:
    headless_runner(std::vector<script_action> actions, std::string script_name);
    // Steps parsed line by line as they are needed; a malformed line, when
    // its turn comes, ends the program with status 2.
    headless_runner(std::unique_ptr<script_stream> script, std::string script_name);
    void pointer_polled() override;
    void input_awaited() override;
    void keyboard_polled() override;
    uint32_t clock_ms() override { return clock_; }

    static constexpr uint32_t ms_per_poll = 10;
    // Polls of a program waiting on the keyboard alone after which an unread
    // pointer step counts as seen: longer than the title's ten seconds.
    static constexpr int unread_polls_allowed = 2000;

private:
    enum class awaiting { nothing, pointer, key };
    // The next action, reading more of the script when it is used up; null
    // at the end, or, with `wait` false, when no more has arrived yet.
    [[gnu::noinline]] void poll_script();
    const script_action* upcoming(bool wait) {
        // Asked at every key test of a drawing: the steps at hand cost no call.
        return next_ < actions_.size() ? &actions_[next_] : read_upcoming(wait);
    }
    const script_action* read_upcoming(bool wait);
    static bool is_key(const script_action* action);
    void apply(const script_action& action);
    void take_picture(const script_action& action, bool whole_page);

    std::vector<script_action> actions_;
    std::string name_;
    size_t next_ = 0;
    std::unique_ptr<script_stream> stream_;
    int line_number_ = 0;
    bool ended_ = false;  // the script has no more steps
    awaiting awaiting_ = awaiting::nothing;
    int wait_left_ = 0;
    uint32_t clock_ = 0;
    bool pointer_read_ = false;   // since the last keyboard poll
    int unread_polls_ = 0;        // waiting polls since the last pointer step
    bool input_awaited_ = false;  // the program announced a wait since the last keyboard poll
};
