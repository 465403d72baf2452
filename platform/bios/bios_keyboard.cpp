/*
 * Queues key words in a ring: bios_push_key adds at the tail, bios_read_key takes from the head
 * and waits while there is nothing, and bios_key_waiting looks at the head without taking it. Both
 * reading calls go through dos_input_read before they look at the ring.
 */
#include "platform/bios/bios_keyboard.h"

#include <array>
#include <cstddef>

#include "platform/dos/dos_critical_error.h"
#include "platform/presenter.h"

namespace {

// The BIOS ring holds 16 words and keeps one free: 15 keys.
constexpr size_t ring_size = 16;

struct keyboard_state {
    std::array<uint16_t, ring_size> ring{};
    size_t head = 0, tail = 0;
    uint8_t shift = 0;
    uint32_t keys_read = 0;
    uint16_t last_key = 0;
};

keyboard_state keyboard;

}  // namespace

bool bios_push_key(uint16_t key) {
    // Equal head and tail mean empty, so a push that would make them meet is refused: with head 0
    // and tail 15, next is 0 and the key is dropped.
    size_t next = (keyboard.tail + 1) % ring_size;
    if (next == keyboard.head) return false;
    keyboard.ring[keyboard.tail] = key;
    keyboard.tail = next;
    return true;
}

void bios_set_shift_state(uint8_t bits) {
    keyboard.shift = bits;
}
bool bios_buffer_empty() {
    return keyboard.head == keyboard.tail;
}
void bios_keyboard_reset() {
    keyboard = keyboard_state{};
}

uint16_t bios_read_key() {
    dos_input_read();
    // There is no timeout: the loop ends only once a key has been pushed.
    while (bios_buffer_empty()) {
        current_presenter().input_awaited();
        current_presenter().keyboard_polled();
    }
    uint16_t key = keyboard.ring[keyboard.head];
    keyboard.head = (keyboard.head + 1) % ring_size;
    ++keyboard.keys_read;
    keyboard.last_key = key;
    return key;
}

bool bios_key_waiting(uint16_t* key) {
    dos_input_read();
    current_presenter().keyboard_polled();
    if (bios_buffer_empty()) return false;
    if (key) *key = keyboard.ring[keyboard.head];
    return true;
}

uint8_t bios_shift_state() {
    return keyboard.shift;
}

uint32_t bios_keys_read() {
    return keyboard.keys_read;
}

uint16_t bios_last_key_read() {
    return keyboard.last_key;
}
