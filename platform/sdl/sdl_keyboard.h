// The window's keyboard as the BIOS sees it: named keys (Esc, F1, arrows ...)
// and Ctrl or Alt combinations come from key presses, characters from text
// input, so that the user's keyboard layout decides what a key types; the
// shift state follows Shift, Ctrl and Alt.
#pragma once

#include <SDL.h>

class sdl_keyboard {
public:
    void key_down(const SDL_Keysym& key);
    void text_input(const char* utf8);
    // Sets the BIOS shift-state byte from SDL's modifier state.
    static void follow_modifiers(Uint16 modifiers);

private:
    // The text SDL sends after a Ctrl or Alt press is the plain character of
    // the key; the press itself already gave the BIOS its key.
    bool text_taken_ = false;
};
