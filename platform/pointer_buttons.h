// The mouse buttons as the stand-in pointer sees them, for every presenter:
// which pointer code each button gives, and which code the pointer reports
// while several are held.
#pragma once

#include <array>
#include <cstddef>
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
