// The BIOS keyboard of the stand-in machine (interrupt 16h): a buffer of
// (character, scan code) pairs and the shift-state byte. Presenters push
// keys; the program reads them through services 0, 1 and 2.
#pragma once

#include <cstdint>

// Shift-state bits as the BIOS keeps them.
enum bios_shift_bits : uint8_t {
    shift_right = 0x01,
    shift_left = 0x02,
    shift_ctrl = 0x04,
    shift_alt = 0x08,
};

// A BIOS key word: scan code in the high byte, character in the low byte.
constexpr uint16_t bios_key(uint8_t character, uint8_t scan) {
    return static_cast<uint16_t>(scan << 8 | character);
}

// False (and the key dropped) when the buffer's 15 places are taken.
bool bios_push_key(uint16_t key);
void bios_set_shift_state(uint8_t bits);
bool bios_buffer_empty();
void bios_keyboard_reset();

// Service 0: waits for a key and takes it from the buffer.
uint16_t bios_read_key();
// Service 1: whether a key is waiting; `key` receives it, left in the buffer.
bool bios_key_waiting(uint16_t* key = nullptr);
// Service 2: the shift-state byte.
uint8_t bios_shift_state();

// How many keys service 0 has handed out, and the last of them: the pointer
// side of the machine uses them to tell a zoom key from other zoom changes.
uint32_t bios_keys_read();
uint16_t bios_last_key_read();
