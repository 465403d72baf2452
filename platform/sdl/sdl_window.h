// The window: shows the stand-in display through SDL2 at an integer scale
// and feeds the chart pointer from the mouse and the BIOS keyboard from the
// keyboard. It sleeps while the program polls with nothing new, presents at
// most once per display refresh, and always when the program waits for the
// display.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine_options.h"
#include "platform/presenter.h"

// Pointer codes (0 = the button does nothing) of the left, middle, right and
// first side mouse buttons.
struct button_mapping {
    std::array<int, 4> codes{2, 1, 4, 3};
};

// Four digits 0..4, as --buttons=LMRX gives them; false for anything else.
bool parse_button_mapping(std::string_view text, button_mapping& mapping);

// Opens the window for the configured display (install the chart driver
// first). nullptr with a one-line message in `error` when there is no
// display to open it on.
std::unique_ptr<presenter> open_window(const machine_options& options,
                                       const button_mapping& buttons, std::string& error);
