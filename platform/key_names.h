// Keys as the BIOS delivers them on a US keyboard: printable characters with
// the scan code of their key, and the named keys (Esc, F1, arrows ...) with
// the codes a PC BIOS gives them alone and with Shift, Ctrl or Alt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum key_modifier : unsigned {
    modifier_shift = 1,
    modifier_ctrl = 2,
    modifier_alt = 4,
};

// The BIOS key word of a printable ASCII character typed plainly (Shift is
// implied by the character itself); 0 for characters outside 32..126.
uint16_t key_for_character(char c);

// A key name (Esc Enter Tab Backspace Space F1..F12 Up Down Left Right Home
// End PgUp PgDn Ins Del) or a single printable character, with modifiers.
// 0 when the combination has no BIOS code.
uint16_t key_for_name(std::string_view name, unsigned modifiers);

// Parses "Shift+Tab", "Alt+x", "F1", "a" ...; false with a message.
bool parse_key(std::string_view text, uint16_t& key, std::string& error);
