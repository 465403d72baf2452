// The page's keyboard as the BIOS sees it: a browser key press, named by
// the DOM's key and code strings, becomes the BIOS key word a PC keyboard
// gives (named keys, characters, Ctrl and Alt with a letter), and the shift
// state follows Shift, Ctrl and Alt.
#pragma once

#include <cstdint>
#include <string_view>

struct web_key_press {
    std::string_view key;   // the DOM's KeyboardEvent.key ("a", "F1", "Escape")
    std::string_view code;  // the DOM's KeyboardEvent.code ("KeyA", "Numpad7")
    bool shift = false, ctrl = false, alt = false;
};

// The BIOS key word of a press; 0 for one the PC keyboard has no code for
// (a lone modifier, a character beyond ASCII).
uint16_t web_bios_key(const web_key_press& press);

// The BIOS shift-state byte: left and right Shift apart, as the page last
// saw them pressed, with Ctrl and Alt.
uint8_t web_shift_state(bool left_shift, bool right_shift, bool ctrl, bool alt);
