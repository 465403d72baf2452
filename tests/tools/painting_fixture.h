// In-process painting tests: a fresh display, and a presenter that plays a
// list of pointer and key steps in picture coordinates as the program polls,
// one step at each keyboard poll once the last one has been seen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/input.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/presenter.h"
#include "tests/support/test_machine.h"

struct input_step {
    enum kind_t { move, down, up, key, wait } kind;
    int x = 0, y = 0;  // picture coordinates, or the key word / button code in x
};

inline input_step move_to(int x, int y) {
    return {input_step::move, x, y};
}
inline input_step press(int button) {
    return {input_step::down, button, 0};
}
inline input_step release() {
    return {input_step::up, 0, 0};
}
inline input_step type_key(uint16_t key) {
    return {input_step::key, key, 0};
}
// `polls` keyboard polls pass with nothing new.
inline input_step wait_polls(int polls) {
    return {input_step::wait, polls, 0};
}
inline uint16_t escape_key() {
    return bios_key(27, 0x01);
}

class step_player : public presenter {
public:
    void play(std::vector<input_step> steps) {
        steps_ = std::move(steps);
        next_ = 0;
    }
    bool finished() const { return next_ >= steps_.size(); }
    void pointer_polled() override { pointer_seen_ = true; }
    void keyboard_polled() override {
        if (!pointer_seen_ || next_ >= steps_.size()) return;
        if (steps_[next_].kind == input_step::wait && waited_ < steps_[next_].x) {
            ++waited_;
            return;
        }
        waited_ = 0;
        const input_step& s = steps_[next_++];
        switch (s.kind) {
            case input_step::move:
                chart_pointer_move_to_screen(s.x, screen_height - 1 - s.y);
                pointer_seen_ = false;
                break;
            case input_step::down:
                chart_pointer_set_buttons(s.x);
                pointer_seen_ = false;
                break;
            case input_step::up:
                chart_pointer_set_buttons(0);
                pointer_seen_ = false;
                break;
            case input_step::key:
                bios_push_key(static_cast<uint16_t>(s.x));
                break;
            case input_step::wait:
                break;
        }
    }

private:
    std::vector<input_step> steps_;
    size_t next_ = 0;
    int waited_ = 0;
    bool pointer_seen_ = true;
};

using pixel_set = std::set<std::pair<int, int>>;

class painting_test : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_machine();
        ASSERT_TRUE(init_display());
        set_presenter(&player_);
    }
    void TearDown() override { set_presenter(nullptr); }

    // The pointer at (x, y) with `button` down, as the main loop sees it
    // when it starts a tool.
    // The steps wait until the tool runs.
    void start_at(int x, int y, int button) {
        chart_pointer_move_to_screen(x, screen_height - 1 - y);
        chart_pointer_set_buttons(button);
        set_presenter(nullptr);
        int16_t event = wait_event(mode_picture);
        set_presenter(&player_);
        ASSERT_EQ(event, event_pointer);
        ASSERT_EQ(pointer_x, x);
        ASSERT_EQ(pointer_y, y);
    }

    static int pixel(int x, int y) { return chart_display().page.pixel(x, y); }

    static pixel_set painted(int background = 0) { return painted_page(background); }

public:
    // Every pixel of the page that is not `background`.
    static pixel_set painted_page(int background = 0) {
        pixel_set s;
        for (int y = 0; y < picture_height; ++y) {
            for (int x = 0; x < picture_width; ++x) {
                if (pixel(x, y) != background) s.insert({x, y});
            }
        }
        return s;
    }

protected:
    step_player player_;
};
