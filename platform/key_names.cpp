/*
 * Turns key text such as "Ctrl+x" into a 16-bit BIOS key word, using constant tables and no state
 * of its own. parse_key strips the modifier prefixes into a bit mask and hands the rest to
 * key_for_name, which looks among the named keys first and then takes a single character by way of
 * key_for_character. Zero travels back through these calls as the sign for no such key, and
 * parse_key turns it into a message.
 */
#include "platform/key_names.h"

#include <array>
#include <cctype>

#include "platform/bios/bios_keyboard.h"

namespace {

// Scan codes of the US layout for ASCII 32..126.
constexpr std::array<uint8_t, 95> character_scans = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 .. 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A .. G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H .. O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P .. W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a .. g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h .. o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p .. w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// One row holds the four words of a key. key_for_name picks one of them, so a combination such as
// Ctrl+Shift has no column of its own.
struct named_key {
    std::string_view name;
    uint16_t plain, shifted, ctrl, alt;
};

// Codes of the named keys: character in the low byte, scan code in the high.
constexpr std::array<named_key, 23> named_keys = {{
    {"Esc", bios_key(27, 0x01), bios_key(27, 0x01), bios_key(27, 0x01), bios_key(0, 0x01)},
    {"Enter", bios_key(13, 0x1C), bios_key(13, 0x1C), bios_key(10, 0x1C), bios_key(0, 0x1C)},
    {"Tab", bios_key(9, 0x0F), bios_key(0, 0x0F), bios_key(0, 0x94), bios_key(0, 0xA5)},
    {"Backspace", bios_key(8, 0x0E), bios_key(8, 0x0E), bios_key(127, 0x0E), bios_key(0, 0x0E)},
    {"Space", bios_key(32, 0x39), bios_key(32, 0x39), bios_key(32, 0x39), bios_key(32, 0x39)},
    {"F1", bios_key(0, 0x3B), bios_key(0, 0x54), bios_key(0, 0x5E), bios_key(0, 0x68)},
    {"F2", bios_key(0, 0x3C), bios_key(0, 0x55), bios_key(0, 0x5F), bios_key(0, 0x69)},
    {"F3", bios_key(0, 0x3D), bios_key(0, 0x56), bios_key(0, 0x60), bios_key(0, 0x6A)},
    {"F4", bios_key(0, 0x3E), bios_key(0, 0x57), bios_key(0, 0x61), bios_key(0, 0x6B)},
    {"F5", bios_key(0, 0x3F), bios_key(0, 0x58), bios_key(0, 0x62), bios_key(0, 0x6C)},
    {"F6", bios_key(0, 0x40), bios_key(0, 0x59), bios_key(0, 0x63), bios_key(0, 0x6D)},
    {"F7", bios_key(0, 0x41), bios_key(0, 0x5A), bios_key(0, 0x64), bios_key(0, 0x6E)},
    {"F8", bios_key(0, 0x42), bios_key(0, 0x5B), bios_key(0, 0x65), bios_key(0, 0x6F)},
    {"F9", bios_key(0, 0x43), bios_key(0, 0x5C), bios_key(0, 0x66), bios_key(0, 0x70)},
    {"F10", bios_key(0, 0x44), bios_key(0, 0x5D), bios_key(0, 0x67), bios_key(0, 0x71)},
    {"F11", bios_key(0, 0x85), bios_key(0, 0x87), bios_key(0, 0x89), bios_key(0, 0x8B)},
    {"F12", bios_key(0, 0x86), bios_key(0, 0x88), bios_key(0, 0x8A), bios_key(0, 0x8C)},
    {"Home", bios_key(0, 0x47), bios_key(0, 0x47), bios_key(0, 0x77), bios_key(0, 0x97)},
    {"Up", bios_key(0, 0x48), bios_key(0, 0x48), bios_key(0, 0x8D), bios_key(0, 0x98)},
    {"PgUp", bios_key(0, 0x49), bios_key(0, 0x49), bios_key(0, 0x84), bios_key(0, 0x99)},
    {"Left", bios_key(0, 0x4B), bios_key(0, 0x4B), bios_key(0, 0x73), bios_key(0, 0x9B)},
    {"Right", bios_key(0, 0x4D), bios_key(0, 0x4D), bios_key(0, 0x74), bios_key(0, 0x9D)},
    {"End", bios_key(0, 0x4F), bios_key(0, 0x4F), bios_key(0, 0x75), bios_key(0, 0x9F)},
}};

constexpr std::array<named_key, 4> more_named_keys = {{
    {"Down", bios_key(0, 0x50), bios_key(0, 0x50), bios_key(0, 0x91), bios_key(0, 0xA0)},
    {"PgDn", bios_key(0, 0x51), bios_key(0, 0x51), bios_key(0, 0x76), bios_key(0, 0xA1)},
    {"Ins", bios_key(0, 0x52), bios_key(0, 0x52), bios_key(0, 0x92), bios_key(0, 0xA2)},
    {"Del", bios_key(0, 0x53), bios_key(0, 0x53), bios_key(0, 0x93), bios_key(0, 0xA3)},
}};

// Compares without regard to case. The sizes are tested first so that the loop can index `b` by
// the length of `a`; the unsigned char cast matters because tolower is undefined for most negative
// values.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The result points into the constant tables, so it stays valid for the whole run. Null is not yet
// an error: the name may still be a single character.
const named_key* find_named(std::string_view name) {
    for (const auto& k : named_keys)
        if (same_name(k.name, name)) return &k;
    for (const auto& k : more_named_keys)
        if (same_name(k.name, name)) return &k;
    return nullptr;
}

}  // namespace

uint16_t key_for_character(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) return 0;
    // The table starts at the space, so 'A' (65) reads entry 33, scan code 0x1E, and gives 0x1E41.
    // The range test above keeps the index within 0 to 94, the entry of '~'.
    return bios_key(u, character_scans[u - 32]);
}

uint16_t key_for_name(std::string_view name, unsigned modifiers) {
    if (const named_key* k = find_named(name)) {
        // One modifier wins, in the order Alt, Ctrl, Shift: "Ctrl+Alt+F1" gives the Alt word
        // 0x6800.
        if (modifiers & modifier_alt) return k->alt;
        if (modifiers & modifier_ctrl) return k->ctrl;
        if (modifiers & modifier_shift) return k->shifted;
        return k->plain;
    }
    if (name.size() != 1) return 0;
    char c = name[0];
    uint16_t plain = key_for_character(c);
    if (plain == 0) return 0;
    auto scan = static_cast<uint8_t>(plain >> 8);
    bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (modifiers & modifier_alt) {
        // Alt gives no character: the key's scan code alone (Alt+digits use
        // their own codes 0x78..0x83).
        if (c >= '1' && c <= '9') return bios_key(0, static_cast<uint8_t>(0x78 + (c - '1')));
        // The 0 key comes after 9 in this numbering: Alt+9 is 0x78 + 8 = 0x80, so Alt+0 is 0x81.
        if (c == '0') return bios_key(0, 0x81);
        if (c == '-') return bios_key(0, 0x82);
        if (c == '=') return bios_key(0, 0x83);
        return bios_key(0, scan);
    }
    if (modifiers & modifier_ctrl) {
        // The low five bits map either case of a letter to control codes 1 to 26: 'x' (0x78)
        // becomes 0x18, so Ctrl+x is 0x2D18.
        if (letter) return bios_key(static_cast<uint8_t>(c & 0x1F), scan);
        return 0;
    }
    if ((modifiers & modifier_shift) && letter)
        return key_for_character(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return plain;
}

bool parse_key(std::string_view text, uint16_t& key, std::string& error) {
    unsigned modifiers = 0;
    for (;;) {
        size_t plus = text.find('+');
        // A plus sign at the start or end is no separator, which keeps "+" usable as a key:
        // "Ctrl++" loses "Ctrl+" and leaves "+", while "Ctrl+" stays whole and is reported as
        // unknown.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 == text.size()) break;
        std::string_view prefix = text.substr(0, plus);
        if (same_name(prefix, "Shift"))
            modifiers |= modifier_shift;
        else if (same_name(prefix, "Ctrl"))
            modifiers |= modifier_ctrl;
        else if (same_name(prefix, "Alt"))
            modifiers |= modifier_alt;
        else
            break;
        text.remove_prefix(plus + 1);
    }
    key = key_for_name(text, modifiers);
    // A known character also gives zero with a modifier it has no code for: "Ctrl+1" fails here,
    // and the message names only "1" because the prefixes are already gone.
    if (key == 0) {
        error = "unknown key '" + std::string(text) + "'";
        return false;
    }
    return true;
}
