// The headless presenter: applies a script's actions as the program asks for
// input. One action is applied at a keyboard poll, and the next waits until
// the program has seen it (read the pointer, taken the key); after a key the
// program has one more poll to act on it. The clock is
// virtual: every keyboard poll is 10 ms, so waits cost no real time. The end
// of the script ends the program with exit status 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_script.h"
#include "platform/presenter.h"

class headless_runner : public presenter {
public:
    headless_runner(std::vector<script_action> actions, std::string script_name);
    void pointer_polled() override;
    void keyboard_polled() override;
    uint32_t clock_ms() override { return clock_; }

    static constexpr uint32_t ms_per_poll = 10;

private:
    enum class awaiting { nothing, pointer, key };
    void apply(const script_action& action);
    void take_picture(const script_action& action, bool whole_page);

    std::vector<script_action> actions_;
    std::string name_;
    size_t next_ = 0;
    awaiting awaiting_ = awaiting::nothing;
    bool pointer_seen_ = true;
    int wait_left_ = 0;
    uint32_t clock_ = 0;
};
