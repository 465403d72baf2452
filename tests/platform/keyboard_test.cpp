// The BIOS keyboard buffer and the key words the script names produce, as
// a PC BIOS delivers them (scan code high, character low).
#include <gtest/gtest.h>

#include <string>

#include "platform/bios/bios_keyboard.h"
#include "platform/key_names.h"

namespace {

// The keyboard buffer and shift state are shared by the whole process, so each test starts by
// clearing them.
struct keyboard : ::testing::Test {
    void SetUp() override { bios_keyboard_reset(); }
};

// A full buffer refuses the new key and keeps the older ones. The keys are numbered so that a lost
// or swapped one shows up on reading.
TEST_F(keyboard, the_buffer_holds_fifteen_keys_in_order) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(bios_push_key(static_cast<uint16_t>(0x1E00 + i)));
    EXPECT_FALSE(bios_push_key(0x3062));  // the sixteenth is dropped
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bios_read_key(), 0x1E00 + i);
    EXPECT_TRUE(bios_buffer_empty());
    // After wrapping round the ring it still takes fifteen.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(bios_push_key(static_cast<uint16_t>(0x2000 + i)));
    EXPECT_FALSE(bios_push_key(0x2100));
    EXPECT_EQ(bios_read_key(), 0x2000);
    // One read frees one place, so the key refused just before now fits.
    EXPECT_TRUE(bios_push_key(0x2100));
}

// bios_key_waiting only looks at the oldest key, however often it is called, while bios_read_key
// removes it and brings the next one forward.
TEST_F(keyboard, status_leaves_the_key_and_read_takes_it) {
    uint16_t key = 0;
    EXPECT_FALSE(bios_key_waiting(&key));
    bios_push_key(0x011B);
    bios_push_key(0x1E61);
    for (int i = 0; i < 3; ++i) {
        // Cleared each time round, so a call that fails to store the key cannot pass on the value
        // left by the previous one.
        key = 0;
        EXPECT_TRUE(bios_key_waiting(&key));
        EXPECT_EQ(key, 0x011B);
    }
    EXPECT_EQ(bios_read_key(), 0x011B);
    EXPECT_TRUE(bios_key_waiting(&key));
    EXPECT_EQ(key, 0x1E61);
    EXPECT_EQ(bios_read_key(), 0x1E61);
    EXPECT_FALSE(bios_key_waiting());
}

TEST_F(keyboard, the_shift_state_is_read_apart_from_the_keys) {
    EXPECT_EQ(bios_shift_state(), 0);
    // Left shift is 0x02 and Ctrl 0x04, together 0x06.
    bios_set_shift_state(shift_left | shift_ctrl);
    EXPECT_EQ(bios_shift_state(), 0x06);
    EXPECT_TRUE(bios_buffer_empty());
    bios_set_shift_state(shift_right | shift_alt);
    // Setting replaces the whole state: right shift 0x01 and Alt 0x08 give 0x09, with nothing left
    // of the earlier 0x06.
    EXPECT_EQ(bios_shift_state(), 0x09);
}

TEST(key_names, named_keys_give_the_pc_bios_codes) {
    struct row {
        const char* text;
        // A character of 0 marks a key that types nothing, which a program can tell only by its
        // scan code.
        uint8_t character, scan;
    };
    // Ctrl with a letter gives its place in the alphabet, so Ctrl+z is 26, and Alt leaves the
    // character 0. Shift, Ctrl and Alt give function keys scan codes of their own. Case is ignored
    // in key names, but a single letter keeps it: a and A share scan code 0x1E and differ in
    // character.
    const row rows[] = {
        {"Esc", 27, 0x01},      {"Enter", 13, 0x1C},      {"Backspace", 8, 0x0E},
        {"Tab", 9, 0x0F},       {"Shift+Tab", 0, 0x0F},   {"Space", 32, 0x39},
        {"F1", 0, 0x3B},        {"F2", 0, 0x3C},          {"F10", 0, 0x44},
        {"F11", 0, 0x85},       {"F12", 0, 0x86},         {"Shift+F1", 0, 0x54},
        {"Ctrl+F1", 0, 0x5E},   {"Alt+F1", 0, 0x68},      {"Alt+F10", 0, 0x71},
        {"Shift+F12", 0, 0x88}, {"Ctrl+F12", 0, 0x8A},    {"Alt+F12", 0, 0x8C},
        {"Up", 0, 0x48},        {"Down", 0, 0x50},        {"Left", 0, 0x4B},
        {"Right", 0, 0x4D},     {"Home", 0, 0x47},        {"End", 0, 0x4F},
        {"PgUp", 0, 0x49},      {"PgDn", 0, 0x51},        {"Ins", 0, 0x52},
        {"Del", 0, 0x53},       {"Ctrl+Left", 0, 0x73},   {"Ctrl+Right", 0, 0x74},
        {"Ctrl+End", 0, 0x75},  {"Ctrl+PgDn", 0, 0x76},   {"Ctrl+Home", 0, 0x77},
        {"Ctrl+PgUp", 0, 0x84}, {"Ctrl+Enter", 10, 0x1C}, {"Ctrl+Backspace", 127, 0x0E},
        {"a", 'a', 0x1E},       {"A", 'A', 0x1E},         {"Shift+a", 'A', 0x1E},
        {"z", 'z', 0x2C},       {"1", '1', 0x02},         {"0", '0', 0x0B},
        {"!", '!', 0x02},       {"+", '+', 0x0D},         {"?", '?', 0x35},
        {"[", '[', 0x1A},       {"\\", '\\', 0x2B},       {"`", '`', 0x29},
        {"Ctrl+a", 1, 0x1E},    {"Ctrl+c", 3, 0x2E},      {"Ctrl+z", 26, 0x2C},
        {"Alt+x", 0, 0x2D},     {"Alt+a", 0, 0x1E},       {"Alt+q", 0, 0x10},
        {"Alt+m", 0, 0x32},     {"Alt+1", 0, 0x78},       {"Alt+0", 0, 0x81},
        {"esc", 27, 0x01},      {"shift+tab", 0, 0x0F},
    };
    for (const auto& r : rows) {
        uint16_t key = 0;
        std::string error;
        ASSERT_TRUE(parse_key(r.text, key, error)) << r.text << ": " << error;
        // For Esc this is 0x01 << 8 | 27, which is 0x011B.
        EXPECT_EQ(key, r.scan << 8 | r.character) << r.text << " gave 0x" << std::hex << key;
    }
}

TEST(key_names, every_printable_character_carries_itself) {
    for (int c = 32; c < 127; ++c) {
        uint16_t key = key_for_character(static_cast<char>(c));
        EXPECT_EQ(key & 0xFF, c);
        EXPECT_NE(key >> 8, 0) << "character " << c;
    }
    // Tab and DEL lie outside the printable range and give 0, meaning no key, although parse_key
    // does know Tab by name.
    EXPECT_EQ(key_for_character('\t'), 0);
    EXPECT_EQ(key_for_character('\x7F'), 0);
}

TEST(key_names, unknown_names_are_refused) {
    // Among these are a modifier with no key after it, two letters that form no name, and Ctrl+1,
    // whose parts are each valid alone. Each refusal must also fill in an error text.
    for (const char* text : {"F13", "Escape", "Hyper+a", "", "ab", "Ctrl+1", "Shift+", "\x01"}) {
        uint16_t key = 0;
        std::string error;
        EXPECT_FALSE(parse_key(text, key, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
