// The mouse buttons as the stand-in pointer sees them, for every presenter:
// which pointer code each button gives, which code the pointer reports
// while several are held, and the changes the program has yet to see.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string_view>

// Pointer codes (0 = the button does nothing) of the left, middle, right and
// first side mouse buttons.
struct button_mapping {
    std::array<int, 4> codes{2, 1, 4, 3};
};

// Four digits 0..4, as --buttons=LMRX gives them; false for anything else.
bool parse_button_mapping(std::string_view text, button_mapping& mapping);

// The buttons held, in the order they were pressed: the pointer reports one
// code, that of the latest button still held.
class held_buttons {
public:
    // Button `index` (0 left .. 3 side) went down or up; the code the pointer
    // reports now.
    int change(const button_mapping& mapping, size_t index, bool down);

private:
    std::array<unsigned, 4> pressed_at_{};  // press order of held buttons, 0 up
    unsigned presses_ = 0;
};

// The pointer as one poll of the program reads it.
struct button_change {
    int x, y, code;
    bool operator==(const button_change&) const = default;
};

// Button changes queued where they happened: every press and release
// reaches the program at its place, however quickly the user clicks.
class button_queue {
public:
    // Changes the program has not seen yet; more are dropped.
    static constexpr size_t limit = 64;

    explicit button_queue(const button_mapping& mapping) : mapping_(mapping) {}
    // Button `index` (0 left .. 3 side) went down or up with the pointer at
    // screen pixel (x, y); true when that changed the code the pointer
    // reports, and the change is then queued.
    bool change(size_t index, bool down, int x, int y);
    // What the next poll reads: the oldest change not yet seen, else the
    // mouse at (x, y) with the buttons as held now.
    button_change next(int x, int y);

private:
    button_mapping mapping_;
    held_buttons held_;
    int code_ = 0;
    std::deque<button_change> changes_;
};
