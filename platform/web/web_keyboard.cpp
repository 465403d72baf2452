#include "platform/web/web_keyboard.h"

#include <array>

#include "platform/bios/bios_keyboard.h"
#include "platform/key_names.h"

namespace {

struct dom_key_name {
    std::string_view dom;
    std::string_view bios;
};

// The DOM's names of the keys that have no character, as the BIOS names them.
constexpr std::array<dom_key_name, 26> named_keys = {{
    {"Escape", "Esc"},     {"Enter", "Enter"},
    {"Tab", "Tab"},        {"Backspace", "Backspace"},
    {"F1", "F1"},          {"F2", "F2"},
    {"F3", "F3"},          {"F4", "F4"},
    {"F5", "F5"},          {"F6", "F6"},
    {"F7", "F7"},          {"F8", "F8"},
    {"F9", "F9"},          {"F10", "F10"},
    {"F11", "F11"},        {"F12", "F12"},
    {"Home", "Home"},      {"End", "End"},
    {"PageUp", "PgUp"},    {"PageDown", "PgDn"},
    {"Insert", "Ins"},     {"Delete", "Del"},
    {"ArrowUp", "Up"},     {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
}};

std::string_view bios_name(std::string_view dom) {
    for (const auto& k : named_keys)
        if (k.dom == dom) return k.bios;
    return {};
}

// The letter or digit a key is labelled with in the US layout, from its
// code ("KeyZ", "Digit4"): Ctrl and Alt combinations follow the key's place
// when the layout types no ASCII character there.
char key_label(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key") return static_cast<char>(code[3] + 32);
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return code[5];
    return 0;
}

}  // namespace

uint16_t web_bios_key(const web_key_press& press) {
    unsigned modifiers = (press.shift ? modifier_shift : 0u) | (press.ctrl ? modifier_ctrl : 0u) |
                         (press.alt ? modifier_alt : 0u);
    std::string_view name = bios_name(press.key);
    if (!name.empty()) return key_for_name(name, modifiers);
    if (press.key == " ") return key_for_name("Space", modifiers);
    const bool printable = press.key.size() == 1 && press.key[0] > 32 && press.key[0] < 127;
    if (!press.ctrl && !press.alt) return printable ? key_for_character(press.key[0]) : 0;
    // With Ctrl or Alt the key counts, not the character it would type.
    char c = printable ? press.key[0] : key_label(press.code);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c == 0) return 0;
    return key_for_name(std::string_view(&c, 1), modifiers);
}

uint8_t web_shift_state(bool left_shift, bool right_shift, bool ctrl, bool alt) {
    unsigned bits = (left_shift ? shift_left : 0u) | (right_shift ? shift_right : 0u) |
                    (ctrl ? shift_ctrl : 0u) | (alt ? shift_alt : 0u);
    return static_cast<uint8_t>(bits);
}
