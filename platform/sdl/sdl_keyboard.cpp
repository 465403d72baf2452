#if ZP_WINDOW

#include "platform/sdl/sdl_keyboard.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/bios/bios_keyboard.h"
#include "platform/key_names.h"

namespace {

struct sdl_named_key {
    SDL_Keycode code;
    std::string_view name;
};

constexpr std::array<sdl_named_key, 27> named_keys = {{
    {SDLK_ESCAPE, "Esc"},
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"},
    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"},
    {SDLK_INSERT, "Ins"},
    {SDLK_DELETE, "Del"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
}};

// Without Num Lock the keypad is the cursor block, as on a PC.
constexpr std::array<sdl_named_key, 10> keypad_keys = {{
    {SDLK_KP_7, "Home"},
    {SDLK_KP_8, "Up"},
    {SDLK_KP_9, "PgUp"},
    {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},
    {SDLK_KP_1, "End"},
    {SDLK_KP_2, "Down"},
    {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},
    {SDLK_KP_PERIOD, "Del"},
}};

std::string_view key_name(SDL_Keycode code, bool num_lock) {
    for (const auto& k : named_keys)
        if (k.code == code) return k.name;
    if (num_lock) return {};
    for (const auto& k : keypad_keys)
        if (k.code == code) return k.name;
    return {};
}

// Code page 437 places of the characters a European layout types beyond
// ASCII, indexed from 0x80.
constexpr std::array<char32_t, 48> code_page_437 = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
};

struct extra_character {
    char32_t code_point;
    uint8_t character;
};

constexpr std::array<extra_character, 7> more_code_page_437 = {{
    {U'\u00DF', 0xE1},
    {U'\u00B5', 0xE6},
    {U'\u00B1', 0xF1},
    {U'\u00F7', 0xF6},
    {U'\u00B0', 0xF8},
    {U'\u00B7', 0xFA},
    {U'\u00B2', 0xFD},
}};

// The BIOS word for a typed character; 0 for one the PC cannot type.
uint16_t key_for_code_point(char32_t c) {
    if (c < 0x80) return key_for_character(static_cast<char>(c));
    // A PC keyboard of another country gives these with its own scan codes,
    // which the program never looks at for a key that has a character.
    for (size_t i = 0; i < code_page_437.size(); ++i)
        if (code_page_437[i] == c) return bios_key(static_cast<uint8_t>(0x80 + i), 0);
    for (const auto& e : more_code_page_437)
        if (e.code_point == c) return bios_key(e.character, 0);
    return 0;
}

// Decodes one UTF-8 sequence at `text`, advancing it; U+FFFD for a bad one.
char32_t next_code_point(const unsigned char*& text) {
    unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return U'\uFFFD';
    char32_t c = lead & (0x3Fu >> more);
    for (int i = 0; i < more; ++i) {
        if ((*text & 0xC0) != 0x80) return U'\uFFFD';
        c = c << 6 | (*text++ & 0x3Fu);
    }
    return c;
}

void push(uint16_t key) {
    if (key != 0) bios_push_key(key);
}

}  // namespace

void sdl_keyboard::key_down(const SDL_Keysym& key) {
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    // AltGr types characters; only a plain Alt makes Alt keys.
    bool alt = (key.mod & KMOD_ALT) != 0 && (key.mod & KMOD_MODE) == 0;
    unsigned modifiers = ((key.mod & KMOD_SHIFT) ? modifier_shift : 0u) |
                         (ctrl ? modifier_ctrl : 0u) | (alt ? modifier_alt : 0u);
    text_taken_ = ctrl || alt;
    std::string_view name = key_name(key.sym, (key.mod & KMOD_NUM) != 0);
    if (!name.empty()) {
        push(key_for_name(name, modifiers));
        return;
    }
    if (!text_taken_) return;  // the text input brings the character
    if (key.sym == SDLK_SPACE) {
        push(key_for_name("Space", modifiers));
        return;
    }
    // The key as the layout labels it, so Alt+Z is Alt+Z on any keyboard.
    if (key.sym > 32 && key.sym < 127) {
        char c = static_cast<char>(key.sym);
        push(key_for_name(std::string_view(&c, 1), modifiers));
    }
}

void sdl_keyboard::text_input(const char* utf8) {
    if (text_taken_) return;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8);
    while (*at != 0) push(key_for_code_point(next_code_point(at)));
}

void sdl_keyboard::follow_modifiers(Uint16 modifiers) {
    unsigned bits = 0;
    if (modifiers & KMOD_LSHIFT) bits |= shift_left;
    if (modifiers & KMOD_RSHIFT) bits |= shift_right;
    if (modifiers & KMOD_CTRL) bits |= shift_ctrl;
    if (modifiers & KMOD_ALT) bits |= shift_alt;
    bios_set_shift_state(static_cast<uint8_t>(bits));
}

#endif
